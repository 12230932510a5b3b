// The option parser of tebus-cli on arbitrary command lines.
//
// Input: the arguments, separated by NUL bytes (no argument of a real command line holds one).
// The parser either gives a request or raises UsageError (EAssignmentError for a bad assignment);
// nothing else may escape. A request holds what a command can use (a command or a listing,
// friction's four arguments, a mark of one character, a period from 1 ms, a chart's extension, no
// history on standard output), and the same request comes back when it is written out again as a
// command line in the "--name=VALUE" form. A message never echoes more than a few hundred bytes,
// whatever was typed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/ChartData.h"
#include "cli/CommandLine.h"
#include "core/Utf8.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using tebus::cli::Command;
using tebus::cli::Request;
using tebus::fuzz::Require;

// Every message is a short sentence around at most two values of 200 bytes each.
constexpr size_t kLongestMessage = 600;

// A NUL follows every argument, the last included, so {"a", ""} gives "a\0\0" and no arguments
// give "". The report shows each NUL as \x00.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + '\0';
  return text;
}

// Gives nullptr only for None. Written returns before its one call for None, so push_back never
// receives a null pointer.
const char* CommandName(Command command) {
  switch (command) {
    case Command::Run:
      return "run";
    case Command::Force:
      return "force";
    case Command::Trace:
      return "trace";
    case Command::Friction:
      return "friction";
    case Command::Compare:
      return "compare";
    case Command::Study:
      return "study";
    case Command::Vehicle:
      return "vehicle";
    case Command::Etcs:
      return "etcs";
    case Command::Train:
      return "train";
    case Command::Measured:
      return "measured";
    case Command::None:
      break;
  }
  return nullptr;
}

// The empty text is only reached by a value outside the four enumerators.
const char* FormatName(tebus::cli::ResultFormat format) {
  switch (format) {
    case tebus::cli::ResultFormat::Table:
      return "table";
    case tebus::cli::ResultFormat::Tsv:
      return "tsv";
    case tebus::cli::ResultFormat::Csv:
      return "csv";
    case tebus::cli::ResultFormat::Json:
      return "json";
  }
  return "";
}

// Rebuilds "Member=Value" from a parsed assignment. Text is copied as it stands, an item index is
// written in decimal, and a flag as 1 or 0. The round trip then depends on the parser reading
// these forms back to an equal assignment.
std::string AssignmentText(const tebus::TAssignment& assignment) {
  const tebus::TFieldDescription& field = tebus::DescriptionOf(assignment.field);
  std::string value;
  switch (field.kind) {
    case tebus::TFieldKind::Text:
      value = assignment.text;
      break;
    case tebus::TFieldKind::ItemIndex:
      value = std::to_string(assignment.index);
      break;
    case tebus::TFieldKind::Flag:
      value = assignment.flag ? "1" : "0";
      break;
  }
  return std::string(field.member) + "=" + value;
}

// The request as a command line of the options each command accepts, in their "=" form.
std::vector<std::string> Written(const Request& request) {
  std::vector<std::string> args;
  if (request.help) args.push_back("--help");
  if (request.version) args.push_back("--version");
  if (request.listPresets) args.push_back("--list-presets");
  if (request.listMaterials) args.push_back("--list-materials");
  if (request.strict) args.push_back("--strict");
  // The mark is written even when it is the parser's default, so the reparse never depends on
  // which mark is the default.
  args.push_back("--decimal-mark=" + request.decimalMark);
  // A request that only asks for listings stops here. Nothing after the command name applies to
  // it.
  if (request.command == Command::None) return args;
  args.push_back(CommandName(request.command));
  // SameRequest compares presets by pointer, so the name must lead the parser back to the same
  // table entry.
  if (request.preset != nullptr) args.push_back("--preset=" + std::string(request.preset->name));
  // These four commands, with etcs and measured, are the ones that take --format, --csv-style and
  // --plot below.
  const bool braking = request.command == Command::Run || request.command == Command::Compare ||
                       request.command == Command::Study || request.command == Command::Train;
  const bool etcs = request.command == Command::Etcs;
  const bool measured = request.command == Command::Measured;
  if (braking || etcs || measured) {
    args.push_back(std::string("--format=") + FormatName(request.format));
    // Only ExcelPl is written. The round trip thus requires any other style to be what the parser
    // gives when the option is absent.
    if (request.csvStyle == tebus::ECsvStyle::ExcelPl) args.push_back("--csv-style=excel-pl");
    if (!request.plotPath.empty()) args.push_back("--plot=" + request.plotPath);
  }
  if (etcs) {
    const tebus::cli::EtcsOptions& options = request.etcs;
    // The length is always written for etcs. The other ETCS texts are written only when non-empty,
    // so an empty one must be the parser's default.
    args.push_back("--length=" + options.length);
    if (!options.lambda.empty()) args.push_back("--lambda=" + options.lambda);
    if (!options.position.empty()) args.push_back("--position=" + options.position);
    if (!options.category.empty()) args.push_back("--category=" + options.category);
    if (!options.kv.empty()) args.push_back("--kv=" + options.kv);
    if (!options.kr.empty()) args.push_back("--kr=" + options.kr);
    if (!options.kt.empty()) args.push_back("--kt=" + options.kt);
    if (!request.trackPath.empty()) args.push_back("--track=" + request.trackPath);
  }
  // Every path is pushed in order, since SameRequest compares the vectors element by element.
  if (braking || etcs || measured || request.command == Command::Vehicle) {
    for (const std::string& path : request.vehicleFiles) args.push_back("--vehicle=" + path);
  }
  // A train returns from this branch. Its assignments never reach the general "--" block at the
  // end, and its "--" is written even when nothing follows it.
  if (request.command == Command::Train) {
    if (!request.sheetPath.empty()) args.push_back("--sheet=" + request.sheetPath);
    // A train takes no assignments but those of --speed and --sweep, in the order given.
    for (const tebus::TAssignment& assignment : request.assignments) {
      // The sweep assignment becomes the bare flag. Any other assignment is taken to be a speed
      // and written with its text.
      args.push_back(assignment.field == tebus::TTestSettings::SpeedSweep
                         ? "--sweep"
                         : "--speed=" + assignment.text);
    }
    args.push_back("--");
    for (const std::string& argument : request.arguments) args.push_back(argument);
    return args;
  }
  if (request.command == Command::Run) {
    if (!request.sheetPath.empty()) args.push_back("--sheet=" + request.sheetPath);
    if (!request.adhesionLimit.empty()) {
      args.push_back("--adhesion-limit=" + request.adhesionLimit);
    }
    if (!request.adhesionFloor.empty()) {
      args.push_back("--adhesion-floor=" + request.adhesionFloor);
    }
  }
  if (request.command == Command::Compare || request.command == Command::Study) {
    for (const std::string& variation : request.variations) args.push_back("--vary=" + variation);
  }
  if (request.command == Command::Study) {
    args.push_back("--samples=" + std::to_string(request.samples));
    args.push_back("--seed=" + std::to_string(request.seed));
    // Zero threads is not written, so the round trip holds only if 0 is what the parser gives
    // without the option.
    if (request.threads != 0) args.push_back("--threads=" + std::to_string(request.threads));
    if (!request.samplesCsvPath.empty()) args.push_back("--samples-csv=" + request.samplesCsvPath);
    if (request.tornado) args.push_back("--tornado");
    if (request.forceLarge) args.push_back("--force-large");
  }
  // The track is written here for run and trace, and separately above for etcs. Any other command
  // must leave the path empty for the comparison to hold.
  if (request.command == Command::Run || request.command == Command::Trace) {
    if (!request.trackPath.empty()) args.push_back("--track=" + request.trackPath);
    if (!request.historyPath.empty()) args.push_back("--history=" + request.historyPath);
    // The period is written only with a history. This matches SameRequest, which compares
    // sampleMilliseconds only when historyPath is non-empty.
    if (!request.historyPath.empty()) {
      args.push_back("--sample-ms=" + std::to_string(request.sampleMilliseconds));
    }
    if (request.forceLarge) args.push_back("--force-large");
  }
  if (measured) {
    if (!request.sheetPath.empty()) args.push_back("--sheet=" + request.sheetPath);
    const tebus::cli::MeasuredOptions& m = request.measured;
    if (!m.nominal.empty()) args.push_back("--nominal=" + m.nominal);
    if (!m.gradient.empty()) args.push_back("--gradient=" + m.gradient);
    if (!m.start.empty()) args.push_back("--start=" + m.start);
    if (!m.fit.empty()) args.push_back("--fit=" + m.fit);
    if (m.fitCurve) args.push_back("--fit-curve");
    if (!m.encoding.empty()) args.push_back("--encoding=" + m.encoding);
    if (!m.columns.empty()) args.push_back("--columns=" + m.columns);
    if (!m.writeVehiclePath.empty()) args.push_back("--write-vehicle=" + m.writeVehiclePath);
  }
  // After "--" an argument that looks like an option ("-1", "--x") is still an argument.
  if (!request.assignments.empty() || !request.arguments.empty()) args.push_back("--");
  // Assignments come before the plain arguments and keep their order, which the vector comparison
  // in SameRequest requires.
  for (const tebus::TAssignment& assignment : request.assignments) {
    args.push_back(AssignmentText(assignment));
  }
  for (const std::string& argument : request.arguments) args.push_back(argument);
  return args;
}

// Holds a parsed request to the rules a command relies on. The line is only the detail shown when
// a rule breaks.
void CheckRequest(const Request& request, const std::string& line) {
  const bool listing =
      request.help || request.version || request.listPresets || request.listMaterials;
  Require(request.command != Command::None || listing,
          "a parsed command line names a command or asks for a listing", line);
  // Help is exempt because it ends parsing before friction's arguments are counted.
  Require(request.command != Command::Friction || request.help || request.arguments.size() == 4,
          "friction has its four arguments (unless the help is asked for)", line);
  // The first UTF-8 character must span the whole mark: "," passes, while ",," or an empty mark
  // fails.
  Require(!request.decimalMark.empty() &&
              tebus::FirstUtf8Character(request.decimalMark).size() == request.decimalMark.size(),
          "the decimal mark is one character", line);
  Require(request.sampleMilliseconds >= 1, "the sample period is at least 1 ms", line);
  // "-" is refused as a history path whatever command is named.
  Require(request.historyPath != "-", "no history on standard output", line);
  Require(request.plotPath.empty() || tebus::charts::IsChartFileName(request.plotPath),
          "a chart has a chart's extension", line);
  // Every warning must begin with "--" and stay within kLongestMessage bytes.
  for (const std::string& warning : request.warnings) {
    Require(warning.starts_with("--") && warning.size() <= kLongestMessage,
            "a warning names an option, briefly", warning);
  }
}

// Compares field by field. The warnings are left out, and the sample period counts only when a
// history path is set.
bool SameRequest(const Request& a, const Request& b) {
  return a.command == b.command && a.help == b.help && a.version == b.version &&
         a.listPresets == b.listPresets && a.listMaterials == b.listMaterials &&
         a.decimalMark == b.decimalMark && a.preset == b.preset && a.format == b.format &&
         a.csvStyle == b.csvStyle && a.vehicleFiles == b.vehicleFiles &&
         a.assignments == b.assignments && a.trackPath == b.trackPath &&
         a.historyPath == b.historyPath &&
         (a.historyPath.empty() || a.sampleMilliseconds == b.sampleMilliseconds) &&
         a.plotPath == b.plotPath && a.arguments == b.arguments && a.strict == b.strict &&
         a.forceLarge == b.forceLarge && a.sheetPath == b.sheetPath &&
         a.adhesionLimit == b.adhesionLimit && a.adhesionFloor == b.adhesionFloor &&
         a.variations == b.variations && a.samples == b.samples && a.seed == b.seed &&
         a.threads == b.threads && a.samplesCsvPath == b.samplesCsvPath && a.tornado == b.tornado &&
         a.etcs.lambda == b.etcs.lambda && a.etcs.length == b.etcs.length &&
         a.etcs.position == b.etcs.position && a.etcs.category == b.etcs.category &&
         a.etcs.kv == b.etcs.kv && a.etcs.kr == b.etcs.kr && a.etcs.kt == b.etcs.kt &&
         a.measured.nominal == b.measured.nominal && a.measured.gradient == b.measured.gradient &&
         a.measured.start == b.measured.start && a.measured.fit == b.measured.fit &&
         a.measured.fitCurve == b.measured.fitCurve && a.measured.encoding == b.measured.encoding &&
         a.measured.columns == b.measured.columns &&
         a.measured.writeVehiclePath == b.measured.writeVehiclePath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Split of an empty text gives one empty piece, so empty input is mapped to no arguments at all.
  const std::vector<std::string> args =
      input.empty() ? std::vector<std::string>{} : tebus::fuzz::Split(input, '\0');
  Request request;
  try {
    // Only these two exception types end the input quietly, and each only when its message is
    // short enough. Any other exception escapes, and libFuzzer records it as a crash.
    request = tebus::cli::ParseCommandLine(args);
  } catch (const tebus::cli::UsageError& error) {
    Require(error.message().size() <= kLongestMessage, "a message echoes a value briefly",
            error.message());
    return 0;
  } catch (const tebus::EAssignmentError& error) {
    Require(error.message().size() <= kLongestMessage, "a message echoes a value briefly",
            error.message());
    return 0;
  }
  // The NUL-joined arguments are built only for the reports of CheckRequest.
  const std::string line = Joined(args);
  CheckRequest(request, line);

  // Help stops at once and takes the rest unread; the rest is the command's own.
  if (request.help) return 0;
  // Written rebuilds the request in the "--name=VALUE" form. Parsing that must succeed and give a
  // request equal to the first.
  const std::vector<std::string> written = Written(request);
  try {
    Require(SameRequest(tebus::cli::ParseCommandLine(written), request),
            "the request written out as a command line reads back the same", Joined(written));
  } catch (const tebus::Exception& error) {
    tebus::fuzz::Fail("the request written out as a command line is accepted",
                      error.message() + " from " + Joined(written));
  }
  // Returning 0 tells libFuzzer that the input passed every rule.
  return 0;
}
