#pragma once

// The command line of tebus-cli:
//   tebus-cli [--decimal-mark C] [--preset NAME] COMMAND [ARGUMENT | Member=Value ...]

#include <stdexcept>
#include <string>
#include <vector>

#include "FieldTable.h"

namespace tebus::cli {

// A malformed command line: reported on standard error with exit status 2.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  std::string decimalMark = ",";
  std::string preset;                    // empty: none
  std::string command;                   // empty with --help
  bool help = false;
  std::vector<std::string> arguments;    // the command's own, in order (options and assignments)
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Applies one "Member=Value" assignment through the field table, as the window would take it:
// text members with WriteText (so wired fields run the calculator), item indices and flags
// without any event. Raises UsageError naming what is wrong.
void ApplyAssignment(FieldTable& fields, const std::string& assignment);

// Whether an argument has the form of an assignment (a member name before '=').
bool IsAssignment(const std::string& argument);

const char* UsageText();

}  // namespace tebus::cli
