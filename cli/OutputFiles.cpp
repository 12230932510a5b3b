#include "OutputFiles.h"

#include <cerrno>
#include <cstring>

namespace tebus::cli {

std::ofstream OpenOutputFile(const std::string& path, const std::string& what) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    const std::string reason = errno != 0 ? std::string(": ") + std::strerror(errno) : "";
    throw OutputFileError("cannot write " + what + " '" + path + "'" + reason);
  }
  return file;
}

void CheckWritten(std::ofstream& file, const std::string& path, const std::string& what) {
  file.flush();
  if (!file) throw OutputFileError("writing " + what + " '" + path + "' failed");
}

}  // namespace tebus::cli
