#pragma once

// The command line of tebus-cli:
//   tebus-cli [--decimal-mark C] [--preset NAME] COMMAND [ARGUMENT | Member=Value ...]

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "FieldTable.h"

namespace tebus::cli {

// A malformed command line: reported on standard error with exit status 2. Its message keeps
// every byte of what was typed, NUL bytes of a vehicle file included.
class UsageError : public Exception {
  using Exception::Exception;
};

struct CommandLine {
  std::string decimalMark = ",";
  std::string preset;   // empty: none
  std::string command;  // empty with --help and the listing options
  bool help = false;
  bool version = false;
  bool listPresets = false;
  bool listMaterials = false;
  std::vector<std::string> arguments;  // the command's own, in order (options and assignments)
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Moves "--preset NAME" and "--decimal-mark C" from the command's arguments into the global
// settings (the later one winning), for commands that take them after their name as well:
// "tebus-cli run --preset 111A --sweep".
void TakeGlobalOptions(CommandLine& line);

// The value of option `name` at args[i], given as "--name VALUE" or "--name=VALUE", with i left
// on the last argument used; none when args[i] is another argument. Raises UsageError when the
// value is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i,
                                       std::string_view name);

// A whole number from 1 up, for counts and periods. Raises UsageError naming `what`.
long long ParsePositive(const std::string& text, const std::string& what);

// One "Member=Value" assignment, taken apart and checked against the member's kind: a text
// member takes any text, an item index needs an integer, a flag 0 or 1.
struct Assignment {
  TFieldId field;
  std::string text;   // Text members
  int index = 0;      // ItemIndex members
  bool flag = false;  // Flag members
};

// Raises UsageError naming what is wrong; touches no field.
Assignment ParseAssignment(const std::string& assignment);

// Applies one "Member=Value" assignment through the field table, as the window would take it:
// text members with WriteText (so wired fields run the calculator), item indices and flags
// without any event. Raises UsageError naming what is wrong.
void ApplyAssignment(FieldTable& fields, const std::string& assignment);

// Whether an argument has the form of an assignment (a member name before '=').
bool IsAssignment(const std::string& argument);

const char* UsageText();
// "tebus-cli 0.1.0.198".
std::string VersionText();

}  // namespace tebus::cli
