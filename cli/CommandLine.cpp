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
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--list-presets") {
      line.listPresets = true;
    } else if (arg == "--list-materials") {
      line.listMaterials = true;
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
  const bool listing = line.help || line.version || line.listPresets || line.listMaterials;
  if (line.command.empty() && !listing) throw UsageError("no command given");
  return line;
}

void TakeGlobalOptions(CommandLine& line) {
  std::vector<std::string> own;
  for (size_t i = 0; i < line.arguments.size(); ++i) {
    if (auto preset = OptionValue(line.arguments, i, "--preset")) {
      line.preset = *preset;
    } else if (auto mark = OptionValue(line.arguments, i, "--decimal-mark")) {
      line.decimalMark = *mark;
    } else {
      own.push_back(line.arguments[i]);
    }
  }
  line.arguments = std::move(own);
}

std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i,
                                       std::string_view name) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  if (arg != name) return std::nullopt;
  if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
  return args[++i];
}

long long ParsePositive(const std::string& text, const std::string& what) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < 1) {
    throw UsageError(what + " needs a whole number from 1 up, not '" + text + "'");
  }
  return value;
}

bool IsAssignment(const std::string& argument) {
  const size_t equals = argument.find('=');
  return equals != std::string::npos && equals > 0 && !argument.starts_with("-");
}

Assignment ParseAssignment(const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) {
    throw UsageError("malformed assignment '" + assignment + "' (expected Member=Value)");
  }
  const std::string member = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  const std::optional<TFieldId> field = FieldByMember(member);
  if (!field) throw UsageError("unknown member '" + member + "'");
  Assignment parsed{*field, {}};
  switch (DescriptionOf(*field).kind) {
    case TFieldKind::Text:
      parsed.text = value;
      break;
    case TFieldKind::ItemIndex:
      parsed.index = ParseInteger(value, member);
      break;
    case TFieldKind::Flag:
      parsed.flag = ParseFlag(value, member);
      break;
  }
  return parsed;
}

void ApplyAssignment(FieldTable& fields, const std::string& assignment) {
  const Assignment parsed = ParseAssignment(assignment);
  switch (DescriptionOf(parsed.field).kind) {
    case TFieldKind::Text:
      fields.WriteText(parsed.field, parsed.text);
      break;
    case TFieldKind::ItemIndex:
      fields.WriteItemIndex(parsed.field, parsed.index);
      break;
    case TFieldKind::Flag:
      fields.WriteFlag(parsed.field, parsed.flag);
      break;
  }
}

const char* UsageText() {
  return R"(Usage: tebus-cli [--decimal-mark C] [--preset 412Za-P|412Za-L|111A] COMMAND [Member=Value ...]
       tebus-cli --help | --version | --list-presets | --list-materials

Commands:
  run [OPTIONS]          run the braking test and print its result rows (see below)
  force                  run the brake force calculator and print "Nacisk", "N/Q" and the highlight
  trace                  run the braking test and print every report it makes, one per line
  friction M V K T       print the friction coefficient of material M at V m/s, K kN per block, T s

The fields start with the window's stock texts, written with a decimal comma; --decimal-mark sets
the decimal separator (default ","). --preset fills in an example vehicle first. Assignments are
applied left to right, exactly as typing them into the window's fields would.

Options of run (also --preset and --decimal-mark may follow the command):
  --format F             table (default), tsv (the rows as the results list holds them),
                         csv (RFC 4180, full-stop decimals) or json
  --speed V              the same as TestSpeed=V (km/h, written with the decimal mark)
  --sweep                the same as SpeedSweep=1: tests from 0 km/h up to the speed, every 5 km/h
  --vehicle FILE         Member=Value lines ('#' starts a comment), applied after the preset and
                         before the assignments of the command line; "-" reads standard input
  --history FILE.csv     write the state of every test every --sample-ms milliseconds of simulated
                         time (default 100) and at its first and last step; trace takes it too
  --plot FILE            draw a chart, .svg, .png or .pdf: for a series the braking distance and
                         time against the initial speed, for one test speed, distance and pressures
                         against time

Exit status: 0 success, 1 a failed run (its message on standard error, after the rows already
computed) or an output file that cannot be written, 2 a usage error.

Members: Mass OwnMass RotatingMassPercent CylinderCount CylinderSize MaxCylinderPressure LeverRatio
  RiggingRatio RiggingEfficiency SpringForce AdjusterForce LatchValue AxleCount BlocksPerAxle
  BearingType BlockMaterial (item indices) RegimeR RegimeG (0 or 1) TotalBlockForce BrakePercentage
  TestSpeed SpeedSweep ClearResults (0 or 1)

Examples:
  tebus-cli run                                     one test of the stock vehicle from 100 km/h
  tebus-cli run --preset 111A --sweep --format csv  the stopping-distance table of the 111A
  tebus-cli run --vehicle wagon.txt --speed 80 --history wagon.csv --sample-ms 10
  tebus-cli run --preset 412Za-L --sweep --plot stopping.svg
  tebus-cli force Mass=58
  tebus-cli --preset 111A trace SpeedSweep=1
  tebus-cli friction 8 27.7777786 20 0
)";
}

std::string VersionText() {
  return std::string("tebus-cli ") + TEBUS_VERSION;
}

}  // namespace tebus::cli
