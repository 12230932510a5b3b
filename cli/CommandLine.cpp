#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "charts/ChartData.h"
#include "charts/SheetTitleBlock.h"
#include "core/DecimalText.h"
#include "core/Quoted.h"
#include "core/Utf8.h"
#include "core/Version.h"

namespace tebus::cli {

namespace {

// Which commands accept an option: one bit per Command.
using CommandSet = unsigned;

constexpr CommandSet Accepted(std::initializer_list<Command> commands) {
  CommandSet set = 0;
  for (const Command command : commands) set |= 1u << static_cast<unsigned>(command);
  return set;
}

constexpr CommandSet kListing = Accepted({Command::None});
constexpr CommandSet kAnyCommand =
    Accepted({Command::None, Command::Run, Command::Force, Command::Trace, Command::Friction,
              Command::Compare, Command::Study, Command::Vehicle, Command::Etcs, Command::Train,
              Command::Measured});
constexpr CommandSet kFieldCommands =
    Accepted({Command::Run, Command::Force, Command::Trace, Command::Compare, Command::Study,
              Command::Vehicle, Command::Etcs, Command::Measured});
constexpr CommandSet kEtcs = Accepted({Command::Etcs});
constexpr CommandSet kRunAndTrace = Accepted({Command::Run, Command::Trace});
// The commands whose outputs can grow to gigabytes: a history, a study's samples.
constexpr CommandSet kLargeOutputs = Accepted({Command::Run, Command::Trace, Command::Study});
constexpr CommandSet kRun = Accepted({Command::Run});
constexpr CommandSet kTrain = Accepted({Command::Train});
// The commands that brake a vehicle (or a train) and print its results.
constexpr CommandSet kBraking =
    Accepted({Command::Run, Command::Compare, Command::Study, Command::Train});
// The commands that take vehicle files and the test speed: those that brake, and the one that
// prints the vehicle's text.
constexpr CommandSet kVehicleFiles =
    Accepted({Command::Run, Command::Compare, Command::Study, Command::Vehicle, Command::Etcs});
constexpr CommandSet kSeries = Accepted({Command::Run, Command::Compare, Command::Vehicle});
constexpr CommandSet kVariants = Accepted({Command::Compare, Command::Study});
constexpr CommandSet kStudy = Accepted({Command::Study});
constexpr CommandSet kMeasured = Accepted({Command::Measured});

struct CommandRow {
  Command command;
  std::string_view name;
  // Member=Value arguments, written to the fields; otherwise Request::arguments, as typed.
  bool takesAssignments;
  // With assignments: an argument without '=' is a file, kept in Request::arguments.
  bool takesFiles = false;
};

constexpr std::array kCommands = {
    CommandRow{Command::Run, "run", true},
    CommandRow{Command::Force, "force", true},
    CommandRow{Command::Trace, "trace", true},
    CommandRow{Command::Friction, "friction", false},
    CommandRow{Command::Compare, "compare", true, true},
    CommandRow{Command::Study, "study", true},
    CommandRow{Command::Vehicle, "vehicle", true},
    CommandRow{Command::Etcs, "etcs", true},
    CommandRow{Command::Train, "train", false},
    CommandRow{Command::Measured, "measured", true, true},
};

// What follows an option's name.
enum class Takes {
  Nothing,
  OneValue,   // given again, the later value replaces the earlier (and a warning says so)
  EachValue,  // every value counts (--vehicle files, --speed as an assignment in place)
};

struct OptionRow {
  std::string_view name;
  Takes takes;
  CommandSet commands;
  void (*apply)(Request& request, const std::string& value);
};

long long ParsePositive(const std::string& text, const std::string& what) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < 1) {
    throw UsageError(what + " needs a whole number from 1 up, not " + Quoted(text));
  }
  return value;
}

// A whole number from `lowest` to `highest`, without sign or blanks.
unsigned long long ParseWhole(const std::string& text, const std::string& what,
                              unsigned long long lowest, unsigned long long highest) {
  unsigned long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < lowest || value > highest) {
    throw UsageError(what + " needs a whole number from " + std::to_string(lowest) + " to " +
                     std::to_string(highest) + ", not " + Quoted(text));
  }
  return value;
}

// --sheet-field NAME=TEXT: one text of the sheet's title block; a later one of the same name
// replaces an earlier one.
void SetSheetField(Request& request, const std::string& written) {
  const size_t equals = written.find('=');
  if (equals == std::string::npos) {
    throw UsageError("--sheet-field needs NAME=TEXT, not " + Quoted(written));
  }
  const std::string name = written.substr(0, equals);
  const charts::TSheetField* field = charts::SheetFieldByName(name);
  if (field == nullptr) {
    throw UsageError("unknown sheet field " + Quoted(name) + "; the fields are " +
                     charts::SheetFieldNames());
  }
  // One line that fits its box on every page.
  const std::string text = written.substr(equals + 1);
  const bool control = std::any_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (control || Utf8Width(text) > charts::kMostSheetFieldCharacters) {
    throw UsageError("--sheet-field " + name + " takes one line of at most " +
                     std::to_string(charts::kMostSheetFieldCharacters) + " characters, not " +
                     Quoted(text));
  }
  request.sheetTitleBlock.*field->member = text;
}

// More samples than this would hold gigabytes of results for no better percentile.
constexpr unsigned long long kMostSamples = 10'000'000;
constexpr unsigned long long kMostThreads = 1024;

const std::array kOptions =
    {
        OptionRow{"--help", Takes::Nothing, kAnyCommand,
                  [](Request& request, const std::string&) { request.help = true; }},
        OptionRow{"-h", Takes::Nothing, kAnyCommand,
                  [](Request& request, const std::string&) { request.help = true; }},
        OptionRow{"--version", Takes::Nothing, kListing,
                  [](Request& request, const std::string&) { request.version = true; }},
        OptionRow{"--list-presets", Takes::Nothing, kListing,
                  [](Request& request, const std::string&) { request.listPresets = true; }},
        OptionRow{"--list-materials", Takes::Nothing, kListing,
                  [](Request& request, const std::string&) { request.listMaterials = true; }},
        OptionRow{
            "--decimal-mark", Takes::OneValue, kAnyCommand,
            [](Request& request, const std::string& mark) {
              if (mark.empty() || FirstUtf8Character(mark).size() != mark.size()) {
                throw UsageError("--decimal-mark needs a single character, not " + Quoted(mark));
              }
              if (const auto problem = DecimalMarkProblem(mark)) {
                throw UsageError("--decimal-mark cannot be " + Quoted(mark) + ": " + *problem);
              }
              request.decimalMark = mark;
            }},
        OptionRow{"--preset", Takes::OneValue, kFieldCommands,
                  [](Request& request, const std::string& name) {
                    request.preset = PresetByName(name);
                    if (request.preset == nullptr)
                      throw UsageError("unknown preset " + Quoted(name));
                  }},
        OptionRow{"--vehicle", Takes::EachValue, kVehicleFiles | kMeasured,
                  [](Request& request, const std::string& path) {
                    request.vehicleFiles.push_back(path);
                  }},
        OptionRow{"--speed", Takes::EachValue, kVehicleFiles | kTrain,
                  [](Request& request, const std::string& speed) {
                    request.assignments.push_back(ParseAssignment("TestSpeed=" + speed));
                  }},
        OptionRow{"--sweep", Takes::Nothing, kSeries | kTrain,
                  [](Request& request, const std::string&) {
                    request.assignments.push_back(ParseAssignment("SpeedSweep=1"));
                  }},
        OptionRow{"--format", Takes::OneValue, kBraking | kEtcs | kMeasured,
                  [](Request& request, const std::string& name) {
                    const std::optional<ResultFormat> format = ResultFormatByName(name);
                    if (!format) {
                      throw UsageError("--format takes table, tsv, csv or json, not " +
                                       Quoted(name));
                    }
                    request.format = *format;
                  }},
        OptionRow{"--csv-style", Takes::OneValue, kBraking | kMeasured,
                  [](Request& request, const std::string& name) {
                    const std::optional<ECsvStyle> style = CsvStyleByName(name);
                    if (!style) {
                      throw UsageError("--csv-style takes rfc4180 or excel-pl, not " +
                                       Quoted(name));
                    }
                    request.csvStyle = *style;
                  }},
        OptionRow{"--history", Takes::OneValue, kRunAndTrace,
                  [](Request& request, const std::string& path) {
                    // Standard output carries the rows (run) or the reports (trace); a history
                    // among them could be told from neither.
                    if (path == "-") {
                      throw UsageError(
                          "--history needs a file: standard output ('-') carries the "
                          "command's own output");
                    }
                    if (path.empty()) throw UsageError("--history needs a file name, not ''");
                    request.historyPath = path;
                  }},
        OptionRow{"--track", Takes::OneValue, kRunAndTrace | kEtcs,
                  [](Request& request, const std::string& path) { request.trackPath = path; }},
        OptionRow{"--sample-ms", Takes::OneValue, kRunAndTrace,
                  [](Request& request, const std::string& period) {
                    request.sampleMilliseconds = ParsePositive(period, "--sample-ms");
                  }},
        OptionRow{"--plot", Takes::OneValue, kBraking | kEtcs | kMeasured,
                  [](Request& request, const std::string& path) {
                    if (!charts::IsChartFileName(path)) {
                      throw UsageError("a chart file must end in .svg, .png or .pdf: " +
                                       Quoted(path));
                    }
                    request.plotPath = path;
                  }},
        OptionRow{"--sheet", Takes::OneValue, kRun | kTrain | kMeasured,
                  [](Request& request, const std::string& path) {
                    if (!path.ends_with(".pdf") && !path.ends_with(".PDF")) {
                      throw UsageError("a calculation sheet is a .pdf file, not " + Quoted(path));
                    }
                    request.sheetPath = path;
                  }},
        OptionRow{"--sheet-field", Takes::EachValue, kRun | kTrain | kMeasured, SetSheetField},
        OptionRow{"--force-large", Takes::Nothing, kLargeOutputs,
                  [](Request& request, const std::string&) { request.forceLarge = true; }},
        OptionRow{"--strict", Takes::Nothing, kAnyCommand,
                  [](Request& request, const std::string&) { request.strict = true; }},
        OptionRow{
            "--adhesion-limit", Takes::OneValue, kRun,
            [](Request& request, const std::string& limit) { request.adhesionLimit = limit; }},
        OptionRow{
            "--adhesion-floor", Takes::OneValue, kRun,
            [](Request& request, const std::string& floor) { request.adhesionFloor = floor; }},
        OptionRow{
            "--nominal", Takes::OneValue, kMeasured,
            [](Request& request, const std::string& speed) { request.measured.nominal = speed; }},
        OptionRow{"--start", Takes::OneValue, kMeasured,
                  [](Request& request, const std::string& time) { request.measured.start = time; }},
        OptionRow{"--fit", Takes::OneValue, kMeasured,
                  [](Request& request, const std::string& members) {
                    if (members.empty()) throw UsageError("--fit needs Member[,Member…]");
                    request.measured.fit = members;
                  }},
        OptionRow{"--fit-curve", Takes::Nothing, kMeasured,
                  [](Request& request, const std::string&) { request.measured.fitCurve = true; }},
        OptionRow{
            "--encoding", Takes::OneValue, kMeasured,
            [](Request& request, const std::string& name) { request.measured.encoding = name; }},
        OptionRow{"--columns", Takes::OneValue, kMeasured,
                  [](Request& request, const std::string& mapping) {
                    request.measured.columns = mapping;
                  }},
        OptionRow{"--write-vehicle", Takes::OneValue, kMeasured,
                  [](Request& request, const std::string& path) {
                    if (path.empty() || path == "-") {
                      throw UsageError("--write-vehicle needs a file name, not " + Quoted(path));
                    }
                    request.measured.writeVehiclePath = path;
                  }},
        OptionRow{"--vary", Takes::EachValue, kVariants,
                  [](Request& request, const std::string& written) {
                    request.variations.push_back(written);
                  }},
        OptionRow{"--samples", Takes::OneValue, kStudy,
                  [](Request& request, const std::string& count) {
                    request.samples =
                        static_cast<long long>(ParseWhole(count, "--samples", 1, kMostSamples));
                  }},
        OptionRow{"--seed", Takes::OneValue, kStudy,
                  [](Request& request,
                     const std::string&
                         seed) { request.seed = ParseWhole(seed, "--seed", 0, UINT64_MAX); }},
        OptionRow{"--threads", Takes::OneValue, kStudy,
                  [](Request& request, const std::string& count) {
                    request.threads =
                        static_cast<unsigned>(ParseWhole(count, "--threads", 1, kMostThreads));
                  }},
        OptionRow{"--samples-csv", Takes::OneValue, kStudy,
                  [](Request& request, const std::string& path) {
                    if (path.empty()) throw UsageError("--samples-csv needs a file name, not ''");
                    request.samplesCsvPath = path;
                  }},
        OptionRow{"--tornado", Takes::Nothing, kStudy,
                  [](Request& request, const std::string&) { request.tornado = true; }},
        OptionRow{
            "--lambda", Takes::OneValue, kEtcs,
            [](Request& request, const std::string& lambda) { request.etcs.lambda = lambda; }},
        OptionRow{
            "--length", Takes::OneValue, kEtcs,
            [](Request& request, const std::string& length) { request.etcs.length = length; }},
        OptionRow{"--position", Takes::OneValue, kEtcs,
                  [](Request& request, const std::string& position) {
                    if (position != "P" && position != "G") {
                      throw UsageError("--position takes P or G, not " + Quoted(position));
                    }
                    request.etcs.position = position;
                  }},
        OptionRow{"--category", Takes::OneValue, kEtcs,
                  [](Request& request, const std::string& category) {
                    if (category != "passenger" && category != "freight") {
                      throw UsageError("--category takes passenger or freight, not " +
                                       Quoted(category));
                    }
                    request.etcs.category = category;
                  }},
        OptionRow{"--kv", Takes::OneValue, kEtcs,
                  [](Request& request, const std::string& kv) { request.etcs.kv = kv; }},
        OptionRow{"--kr", Takes::OneValue, kEtcs,
                  [](Request& request, const std::string& kr) { request.etcs.kr = kr; }},
        OptionRow{"--kt", Takes::OneValue, kEtcs,
                  [](Request& request, const std::string& kt) { request.etcs.kt = kt; }},
        // etcs: the same as Gradient=G, in its place among the assignments; measured: the
        // records' gradient, which the model brakes on too.
        OptionRow{"--gradient", Takes::EachValue, kEtcs | kMeasured,
                  [](Request& request, const std::string& gradient) {
                    if (request.command == Command::Measured) {
                      request.measured.gradient = gradient;
                    } else {
                      request.assignments.push_back(ParseAssignment("Gradient=" + gradient));
                    }
                  }},
};

// An option is "--" followed by its name, or a dash and a letter ("-h"). Anything else is an
// argument, so that a negative number is one.
bool IsOption(const std::string& arg) {
  if (arg.starts_with("--")) return true;
  return arg.size() >= 2 && arg[0] == '-' &&
         ((arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const CommandRow& FindCommand(const std::string& name) {
  for (const CommandRow& command : kCommands) {
    if (command.name == name) return command;
  }
  throw UsageError("unknown command " + Quoted(name));
}

// One argument of the command line, read: an option with its value, or an argument of the
// command (option null).
struct Word {
  const OptionRow* option = nullptr;
  std::string text;  // the option's value, or the argument
};

// Reads the option at args[i], leaving i on the last argument it takes.
Word ReadOption(const std::vector<std::string>& args, size_t& i) {
  const std::string& arg = args[i];
  const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
  const std::string name = arg.substr(0, equals);
  const OptionRow* option = FindOption(name);
  if (option == nullptr) throw UsageError("unknown option " + Abbreviated(arg));
  const bool takesValue = option->takes != Takes::Nothing;
  if (equals != std::string::npos) {
    if (!takesValue) throw UsageError(name + " takes no value");
    return {option, arg.substr(equals + 1)};
  }
  if (!takesValue) return {option, {}};
  if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
  return {option, args[++i]};
}

std::string CommandName(Command command) {
  for (const CommandRow& row : kCommands) {
    if (row.command == command) return std::string(row.name);
  }
  return {};
}

void ApplyOption(Request& request, const Word& word) {
  const OptionRow& option = *word.option;
  if ((option.commands & Accepted({request.command})) == 0) {
    if (request.command == Command::None) {
      throw UsageError(std::string(option.name) + " needs a command");
    }
    throw UsageError(std::string(option.name) + " is not an option of " +
                     CommandName(request.command));
  }
  option.apply(request, word.text);
}

void TakeArgument(Request& request, const CommandRow& command, const std::string& argument) {
  if (command.takesFiles && argument.find('=') == std::string::npos) {
    request.arguments.push_back(argument);
  } else if (command.takesAssignments) {
    request.assignments.push_back(ParseAssignment(argument));
  } else {
    request.arguments.push_back(argument);
  }
}

// An option of one value given more than once: only the last counts, which a script that adds an
// option to a command line of defaults may mean, and a person who typed it twice may not.
void WarnOfRepeatedOptions(Request& request, const std::vector<Word>& words) {
  for (const OptionRow& option : kOptions) {
    if (option.takes != Takes::OneValue) continue;
    int count = 0;
    const Word* last = nullptr;
    for (const Word& word : words) {
      if (word.option == &option) {
        ++count;
        last = &word;
      }
    }
    if (count > 1) {
      request.warnings.push_back(std::string(option.name) + " is given " + std::to_string(count) +
                                 " times; only the last, " + Quoted(last->text) + ", counts");
    }
  }
}

bool Given(const std::vector<Word>& words, std::string_view name) {
  for (const Word& word : words) {
    if (word.option != nullptr && word.option->name == name) return true;
  }
  return false;
}

// compare: two vehicle files or more, or the variants of one --vary; study and compare print a
// table, CSV or JSON.
void CheckVariants(const Request& request) {
  const bool variants = request.command == Command::Compare || request.command == Command::Study ||
                        request.command == Command::Etcs || request.command == Command::Train;
  if (variants && request.format == ResultFormat::Tsv) {
    throw UsageError("--format of " + CommandName(request.command) + " takes table, csv or json");
  }
  if (request.command == Command::Measured) {
    if (request.format == ResultFormat::Tsv) {
      throw UsageError("--format of measured takes table, csv or json");
    }
    if (request.arguments.empty()) throw UsageError("measured needs a record file or more");
    if (request.measured.fitCurve && request.measured.fit.empty()) {
      throw UsageError("--fit-curve sets what --fit fits, which is not given");
    }
    if (!request.measured.writeVehiclePath.empty() && request.measured.fit.empty()) {
      throw UsageError("--write-vehicle writes the vehicle --fit calibrates, which is not given");
    }
    return;
  }
  if (request.command != Command::Compare) return;
  if (!request.variations.empty() && !request.arguments.empty()) {
    throw UsageError("compare takes vehicle files or --vary, not both");
  }
  if (request.variations.size() > 1) throw UsageError("compare takes one --vary");
  if (request.variations.empty() && request.arguments.size() < 2) {
    throw UsageError("compare needs two vehicle files or more, or --vary Member=V1/V2");
  }
}

}  // namespace

Request ParseCommandLine(const std::vector<std::string>& args) {
  // The command decides which options are accepted, and may come after some of them: read the
  // words first, then take them in the order typed (a later assignment wins).
  const CommandRow* command = nullptr;
  std::vector<Word> words;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!optionsEnded && args[i] == "--") {
      // As with every command-line tool: what follows is no option, whatever it starts with (a
      // vehicle file named "-x.txt", say).
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(args[i])) {
      words.push_back(ReadOption(args, i));
    } else if (command == nullptr) {
      command = &FindCommand(args[i]);
    } else {
      words.push_back({nullptr, args[i]});
    }
  }

  Request request;
  request.command = command != nullptr ? command->command : Command::None;
  for (const Word& word : words) {
    if (word.option != nullptr) {
      ApplyOption(request, word);
    } else {
      TakeArgument(request, *command, word.text);
    }
  }
  const bool listing =
      request.help || request.version || request.listPresets || request.listMaterials;
  if (request.command == Command::None && !listing) throw UsageError("no command given");
  // "compare --help" asks for the help, not for the command's arguments.
  if (request.help) return request;
  if (request.command == Command::Friction && request.arguments.size() != 4) {
    throw UsageError("friction needs four arguments: M V K T");
  }
  if (request.command == Command::Train && request.arguments.size() != 1) {
    throw UsageError("train needs one consist file");
  }
  WarnOfRepeatedOptions(request, words);
  if (Given(words, "--sample-ms") && request.historyPath.empty()) {
    request.warnings.push_back("--sample-ms sets the period of --history, which is not given");
  }
  if (Given(words, "--csv-style") && request.format != ResultFormat::Csv) {
    request.warnings.push_back("--csv-style sets how --format csv writes, which is not given");
  }
  if (Given(words, "--sheet-field") && request.sheetPath.empty()) {
    request.warnings.push_back("--sheet-field fills in the sheet of --sheet, which is not given");
  }
  CheckVariants(request);
  if (request.command == Command::Etcs && request.etcs.length.empty()) {
    throw UsageError("etcs needs --length M, the train's length in metres");
  }
  return request;
}

const char* UsageText() {
  static const std::string text = R"(Usage: tebus-cli [OPTIONS] COMMAND [OPTIONS] [Member=Value ...]
       tebus-cli --help | --version | --list-presets | --list-materials

Commands:
  run                    run the braking test and print its result rows (see below)
  force                  run the brake force calculator and print "Nacisk", "N/Q" and the highlight
  trace                  run the braking test and print every report it makes, one per line
  train CONSIST          brake a train of vehicle files through its brake pipe (see below)
  friction M V K T       print the friction coefficient of material M at V m/s, K kN per block, T s
  compare A.txt B.txt …  brake several vehicle files (or the variants of --vary) side by side
  study                  a seeded Monte Carlo study of the vehicle's stop (see below)
  vehicle                print the vehicle as a vehicle file: the text whose SHA-256 a
                         calculation sheet prints when its vehicle is not one file as read
  etcs                   the ETCS conversion model of λ beside the vehicle's simulated stop
  measured R.csv …       evaluate recorded stops, put the vehicle's stop beside them, fit it

Options stand before or after the command, as --name VALUE or --name=VALUE.
  --decimal-mark C       the decimal separator of every number read or shown (default ",")
  --preset NAME          fill in an example vehicle first: 412Za-P, 412Za-L or 111A (run, force,
                         trace, compare, study)
  --strict               make every warning an error (exit status 2): an option of one value given
                         twice, an item index outside its list, a cylinder size the table lacks, a
                         negative mass or count

The fields start with the window's stock texts, written with a decimal comma. Assignments are
applied left to right, after the preset, exactly as typing them into the window's fields would.

Options of run:
  --format F             table (default), tsv (the rows as the results list holds them),
                         csv (RFC 4180, full-stop decimals) or json
  --csv-style S          how --format csv writes (run, compare, study): rfc4180 (default) or
                         excel-pl for a spreadsheet under Polish settings: ';' between fields,
                         decimal commas, Polish headings, UTF-8 with a byte-order mark
  --speed V              the same as TestSpeed=V (km/h, written with the decimal mark)
  --sweep                the same as SpeedSweep=1: tests from 0 km/h up to the speed, every 5 km/h
  --vehicle FILE         Member=Value lines ('#' starts a comment), applied after the preset and
                         before the assignments of the command line; "-" reads standard input;
                         UTF-8 text of at most 1 MiB
  --track FILE           the track's gradient: lines DISTANCE_M GRADIENT_PERMILLE (from the braking
                         start, in ‰, positive uphill, numbers with the decimal mark), each holding
                         from its distance on; Gradient=‰ is a track of one line. trace takes it too
  --history FILE.csv     write the state of every test every --sample-ms milliseconds of simulated
                         time (default 100) and at its first and last step; trace takes it too.
                         A history estimated above 1 GiB or the free space is refused unless
  --force-large          is given
  --plot FILE            draw a chart, .svg, .png or .pdf: for a series the braking distance and
                         time against the initial speed, for one test speed, distance and pressures
                         against time
  --sheet FILE.pdf       the calculation sheet ("Karta obliczeniowa"): inputs with units, "Nacisk",
                         "N/Q", the rows, their assessment, the chart, a title block to sign, the
                         version, date and a SHA-256: of the vehicle file's bytes when the run's
                         inputs are exactly one file as read (`sha256sum FILE` agrees), otherwise
                         of the vehicle's text (`tebus-cli vehicle ... | sha256sum` agrees)
  --sheet-field NAME=TEXT  a text of the sheet's title block, repeatable: Nr dokumentu, Rewizja,
                         Opracował, Data opracowania, Sprawdził, Data sprawdzenia, Zatwierdził,
                         Data zatwierdzenia (one line of at most 60 characters); a field not
                         given is left blank to fill in by hand
  --adhesion-limit X     warn on standard error when a test's adhesion demand above the speed
                         floor exceeds X (with the decimal mark; the usual design limit is 0,15)
  --adhesion-floor V     the speed floor in km/h (default 20): the adhesion demand with the
                         rotating masses' inertia deducted counts in steps begun at V or above

Table, csv and json show beside each result the delay, filling time, equivalent response time
and deceleration, braked-weight percentages (vehicle, train), the peak adhesion demand over the
stop and above the speed floor, on a gradient its mean and the level-track distance λ is taken
from, whether λ lies in its relation's range, and the cylinder's filling in percent.

compare takes --preset, --vehicle, --speed, --sweep, --format (table, csv, json) and --plot
like run; each file is run as the last --vehicle, before the assignments.
  --vary Member=V1/V2/…  compare the variants of one vehicle instead of files ("BlockMaterial=8/3",
                         "RegimeR=0/1", "Mass=58/80")

vehicle takes --preset, --vehicle, --speed, --sweep and assignments like run, and prints the
vehicle file of the fields they give: `tebus-cli vehicle --preset 111A --sweep | sha256sum` gives
the hash on the sheet of `tebus-cli run --preset 111A --sweep --sheet s.pdf`.

train CONSIST brakes a train: a consist file of lines "vehicle FILE [count N] [length L]"
(files beside the consist file, L in m over buffers, default 14), "unbraked MASS [length L]"
(t, default 20 m) and settings BrakePipeSpeed = 250 (m/s, or inf), TestSpeed, SpeedSweep,
Gradient or Track = FILE; at most 500 vehicles and 1500 m. It takes --speed, --sweep, --format
(table, csv, json), --csv-style, --plot (the train's curve over its first vehicle's alone) and
--sheet like run. Its rows are those of run for the train (a train of one vehicle prints that
vehicle's rows); the table and JSON add the declared percentage ΣB/Σm beside λ of the train and
each vehicle's delay, filling time and share of the braking force.

study brakes once from the test speed per sample and prints the percentiles of the distance,
time, λ and peak adhesion; it takes --preset, --vehicle, --speed, --format (table, csv, json):
  --vary VARIATION       Member=normal:MEAN:SD or Member=uniform:LOW:HIGH, numbers with the
                         decimal mark, or in percent of the field ("Mass=normal:100%:3%");
                         repeatable
  --samples N            samples, 1 to 10000000 (default 1000)
  --seed S               the seed, a whole number (default 1): the same seed, the same output
  --threads T            threads (default: one per core); the output does not depend on it
  --samples-csv FILE     every sample's drawn texts and results
  --tornado              also each varied field alone at its P5 and P95, sorted by effect
  --plot FILE            a histogram of the distance, or with --tornado the tornado chart

etcs converts a braked-weight percentage into the ETCS decelerations and brake build-up times
(conversion model of SUBSET-026-3) and puts the stop it predicts beside the vehicle's simulated
stop from the test speed; it takes --preset, --vehicle, --speed, --track, --format (table, csv,
json) and --plot (speed against distance of the simulated stop and the model's emergency and
safe stops):
  --length M             the train's length in m (required)
  --lambda L             λ in %; without it the vehicle's own, from its run (the single-vehicle
                         relation; from 100 km/h when the test speed has none)
  --position P|G         the brake position (default: G in regime G, otherwise P)
  --category C           passenger (default) or freight
  --kv K --kr K --kt K   the correction factors Kv_int, Kr_int, Kt_int (0,7, 0,9, 1,1)
  --gradient G           the same as Gradient=G (‰, positive uphill)
measured reads test records (CSV or TSV, ',' ';' or tab, decimal comma or full stop, UTF-8,
UTF-16 with its byte-order mark, Windows-1250 or Latin-1; at most 64 MiB), evaluates each stop as
run assesses a simulated one (braking start at the brake pipe's fall, v0, s, t, ta, tf, te, ae),
brakes the vehicle (--preset, --vehicle, assignments) from each record's v0 beside it and prints
both with the residuals; --format (table, csv, json), --plot FILE (the overlay) like run:
  --nominal V            correct each distance to V km/h (equivalent-time rule) and give λ there
  --gradient G           the records' gradient in ‰ (positive uphill), corrected to level track;
                         the model brakes on it too
  --start T              the braking start in s of the records' clock, instead of the pipe's fall
  --fit M[,M…]           fit these numeric fields (FrictionScale, RiggingEfficiency,
                         MaxCylinderPressure, …) to the stopping distances by least squares
  --fit-curve            fit also to the speed over time
  --write-vehicle F.txt  write the vehicle file with the fitted values
  --sheet FILE.pdf       a sheet of the records, the model beside them, the rules with the first
                         record's numbers put in, the fit and the overlay (--sheet-field as run)
  --encoding E           utf-8, utf-16, windows-1250, latin-1 (default: recognised)
  --columns MAP          name the columns: time=…,speed=…,distance=…,cylinder=…,pipe=… (headers
                         as written); otherwise recognised by name, in English or Polish

Output files are written whole or not at all: an existing file stays as it was when a write
fails, and an output named like an input is refused. A run that fails or is interrupted keeps its
history beside the file, as FILE.csv.partial.

Exit status: 0 success, 1 a failed run or friction computation (its message on standard error,
after the rows already computed), a compare with a failed vehicle, a study whose every sample
failed, or an output that cannot be written (standard output included), 2 a usage error (or a
warning under --strict), 130 a run interrupted by Ctrl+C or SIGTERM (the rows and the JSON
document end with what was computed).

)" + MemberListText("Members:", 101) +
                                  R"(
Examples:
  tebus-cli run                                     one test of the stock vehicle from 100 km/h
  tebus-cli run --preset 111A --sweep --format csv  the stopping-distance table of the 111A
  tebus-cli run --preset 111A --sweep --format csv --csv-style excel-pl > 111A.csv
  tebus-cli run --vehicle wagon.txt --speed 80 --history wagon.csv --sample-ms 10
  tebus-cli run --preset 412Za-L --sweep --plot stopping.svg
  tebus-cli run Gradient=-10                        the stop on a descent of 10 ‰
  tebus-cli run --preset 111A --sweep --sheet s.pdf --sheet-field "Opracował=J. Kowalski"
  tebus-cli vehicle --preset 111A Mass=42 > wagon.txt
  tebus-cli force Mass=58
  tebus-cli trace --preset 111A SpeedSweep=1
  tebus-cli friction 8 27,7777786 20 0
  tebus-cli compare --preset 412Za-L --sweep --vary BlockMaterial=8/3
  tebus-cli train freight.txt --speed 100 --plot train.svg
  tebus-cli study --samples 2000 --seed 7 --vary MaxCylinderPressure=normal:100%:2%
  tebus-cli etcs --preset 412Za-L --length 14 --plot etcs.png
  tebus-cli measured stop*.csv --vehicle wagon.txt --nominal 100 --fit FrictionScale
)";
  return text.c_str();
}

std::string VersionText() {
  return std::string("tebus-cli ") + FullVersion();
}

}  // namespace tebus::cli
