#include "CommandLine.h"

#include <charconv>

namespace tebus::cli {

namespace {

int ParseInteger(const std::string& text, const std::string& what) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) {
    throw UsageError(what + " needs an integer, not '" + text + "'");
  }
  return value;
}

bool ParseFlag(const std::string& text, const std::string& member) {
  if (text == "0") return false;
  if (text == "1") return true;
  throw UsageError(member + " takes 0 or 1, not '" + text + "'");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  size_t i = 0;
  for (; i < args.size() && line.command.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--decimal-mark" || arg == "--preset") {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--preset") {
        line.preset = value;
      } else {
        line.decimalMark = value;
      }
    } else if (arg.starts_with("-")) {
      throw UsageError("unknown option " + arg);
    } else {
      line.command = arg;
    }
  }
  line.arguments.assign(args.begin() + i, args.end());
  if (line.command.empty() && !line.help) throw UsageError("no command given");
  return line;
}

bool IsAssignment(const std::string& argument) {
  const size_t equals = argument.find('=');
  return equals != std::string::npos && equals > 0 && !argument.starts_with("-");
}

void ApplyAssignment(FieldTable& fields, const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) {
    throw UsageError("malformed assignment '" + assignment + "' (expected Member=Value)");
  }
  const std::string member = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  const std::optional<TFieldId> field = FieldByMember(member);
  if (!field) throw UsageError("unknown member '" + member + "'");
  switch (DescriptionOf(*field).kind) {
    case TFieldKind::Text:
      fields.WriteText(*field, value);
      break;
    case TFieldKind::ItemIndex:
      fields.WriteItemIndex(*field, ParseInteger(value, member));
      break;
    case TFieldKind::Flag:
      fields.WriteFlag(*field, ParseFlag(value, member));
      break;
  }
}

const char* UsageText() {
  return R"(Usage: tebus-cli [--decimal-mark C] [--preset 412Za-P|412Za-L|111A] COMMAND [Member=Value ...]

Commands:
  force                  run the brake force calculator and print "Nacisk", "N/Q" and the highlight
  trace                  run the braking test and print every report it makes, one per line
  friction M V K T       print the friction coefficient of material M at V m/s, K kN per block, T s

The fields start with the window's stock texts, written with a decimal comma; --decimal-mark sets
the decimal separator (default ","). --preset fills in an example vehicle first. Assignments are
applied left to right, exactly as typing them into the window's fields would.

Members: Mass OwnMass RotatingMassPercent CylinderCount CylinderSize MaxCylinderPressure LeverRatio
  RiggingRatio RiggingEfficiency SpringForce AdjusterForce LatchValue AxleCount BlocksPerAxle
  BearingType BlockMaterial (item indices) RegimeR RegimeG (0 or 1) TotalBlockForce BrakePercentage
  TestSpeed SpeedSweep ClearResults (0 or 1)

Examples:
  tebus-cli force Mass=58
  tebus-cli --preset 111A trace SpeedSweep=1
  tebus-cli friction 8 27.7777786 20 0
)";
}

}  // namespace tebus::cli
