// The Member=Value assignments of tebus-cli on arbitrary text.
//
// Input: lines, each one argument as the shell would pass it. The first line is also offered to
// the command line parser whole, split at blanks. Every assignment either is taken (it then has
// the form Member=Value and takes effect) or raises EAssignmentError; no other error may escape. A
// text member then holds exactly the value typed, and the calculator's two results are always a
// number with one decimal (and "%") or "0" and "0%".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "core/Assignment.h"
#include "core/DecimalText.h"
#include "core/FieldTable.h"
#include "tests/fuzz/CalculatorCheck.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using tebus::fuzz::Require;
using tebus::fuzz::Split;

void ParseWholeLine(const std::string& line) {
  try {
    const tebus::cli::Request request = tebus::cli::ParseCommandLine(Split(line, ' '));
    const bool listing =
        request.help || request.version || request.listPresets || request.listMaterials;
    Require(request.command != tebus::cli::Command::None || listing,
            "a parsed command line names a command or asks for a listing", line);
    Require(request.command != tebus::cli::Command::Friction || request.arguments.size() == 4,
            "friction has its four arguments", line);
  } catch (const tebus::cli::UsageError&) {
  } catch (const tebus::EAssignmentError&) {
  }
}

// Whether an argument has the form of an assignment: a member name before '='.
bool IsAssignment(const std::string& argument) {
  const size_t equals = argument.find('=');
  return equals != std::string::npos && equals > 0 && !argument.starts_with("-");
}

// The text member an assignment names; nothing for an item index, a flag or an unknown name.
std::optional<tebus::TFieldId> TextMember(const std::string& assignment) {
  const std::optional<tebus::TFieldId> field =
      tebus::FieldByMember(std::string_view(assignment).substr(0, assignment.find('=')));
  if (!field || tebus::DescriptionOf(*field).kind != tebus::TFieldKind::Text) return std::nullopt;
  return field;
}

void Apply(tebus::FieldTable& fields, const std::string& assignment) {
  try {
    tebus::ApplyAssignment(fields, tebus::ParseAssignment(assignment));
  } catch (const tebus::EAssignmentError&) {
    return;
  }
  Require(IsAssignment(assignment), "an applied argument has the assignment form", assignment);
  const std::optional<tebus::TFieldId> field = TextMember(assignment);
  // The calculator writes its own two result fields, so only inputs keep what was typed.
  if (field && *field != tebus::TVehicleParameters::TotalBlockForce &&
      *field != tebus::TVehicleParameters::BrakePercentage) {
    Require(fields.ReadText(*field) == assignment.substr(assignment.find('=') + 1),
            "a text member holds the value typed", assignment);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  tebus::SetDecimalMark(",");
  const std::vector<std::string> lines = Split(input, '\n');
  ParseWholeLine(lines.front());

  tebus::FieldTable fields;
  for (const std::string& line : lines) Apply(fields, line);
  fields.Click(tebus::TVehicleParameters::TotalBlockForce);
  tebus::fuzz::CheckCalculatorResults(fields);
  return 0;
}
