#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tebus {

struct CommandResult {
  std::string out;  // standard output (standard error too when asked for)
  int status = -1;  // exit status
};

// Runs a shell command line and collects its output and exit status.
inline CommandResult RunCommand(const std::string& commandLine) {
  CommandResult result;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.out.append(buffer.data(), read);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tebus
