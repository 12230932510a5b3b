// tebus-cli: the brake computations of TEBUS without the window, for scripts and batch work.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Calibration.h"
#include "analysis/Variation.h"
#include "cli/BatchRun.h"
#include "cli/ChartModuleLoader.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/CompareCommand.h"
#include "cli/EtcsCommand.h"
#include "cli/MeasuredCommand.h"
#include "cli/StandardOutput.h"
#include "cli/StudyCommand.h"
#include "cli/TrainCommand.h"
#include "cli/Warnings.h"
#include "core/Assignment.h"
#include "core/AtomicFile.h"
#include "core/DecimalText.h"
#include "core/DescriptorStream.h"
#include "core/FieldTable.h"
#include "core/Friction.h"
#include "core/Presets.h"
#include "core/Quoted.h"
#include "core/VehicleFile.h"

namespace {

using namespace tebus;
using namespace tebus::cli;

// The status of a program that a closed pipe ended, as the shell reports it.
constexpr int kBrokenPipeStatus = 128 + SIGPIPE;

void PrintListings(const Request& request, std::ostream& out) {
  if (request.version) out << VersionText() << '\n';
  if (request.listPresets) {
    for (const TVehiclePreset* preset : VehiclePresets()) {
      out << preset->name << '\t' << preset->caption << '\n';
    }
  }
  if (request.listMaterials) {
    const auto& names = BlockMaterialNames();
    for (size_t index = 0; index < names.size(); ++index) {
      out << index << '\t' << names[index] << '\n';
    }
  }
}

// A progress line is drawn only on a terminal that can take it back: not into a file, and not
// on one that declares it understands no escape sequences (TERM=dumb, an editor's shell buffer).
bool ShowsProgress() {
  if (isatty(STDERR_FILENO) != 1) return false;
  const char* terminal = std::getenv("TERM");
  return terminal == nullptr || std::string_view(terminal) != "dumb";
}

int Run(FieldTable& fields, const Request& request, std::ostream& out) {
  RunEnvironment environment{out, std::cerr, ShowsProgress(), {}, std::chrono::steady_clock::now,
                             {}};
  // Qt is loaded only for a drawing.
  if (!request.plotPath.empty() || !request.sheetPath.empty()) {
    std::string problem;
    const charts::TChartModule* module = LoadChartModule(problem);
    if (module == nullptr) throw UsageError("this build of tebus-cli draws no charts: " + problem);
    environment.writeChart = ModuleChartWriter(*module);
    environment.writeSheet = ModuleSheetWriter(*module);
  }
  if (request.command == Command::Compare) return CompareCommand(fields, request, environment);
  if (request.command == Command::Study) return StudyCommand(fields, request, environment);
  if (request.command == Command::Etcs) return EtcsCommand(fields, request, environment);
  if (request.command == Command::Train) return TrainCommand(fields, request, environment);
  if (request.command == Command::Measured) return MeasuredCommand(fields, request, environment);
  return BatchRunCommand(fields, request, environment);
}

int Main(const std::vector<std::string>& args, std::ostream& out) {
  const Request request = ParseCommandLine(args);
  if (request.help) {
    out << UsageText();
    return 0;
  }
  ReportWarnings(request.warnings, request.strict, std::cerr);
  SetDecimalMark(request.decimalMark);
  FieldTable fields;
  switch (request.command) {
    case Command::None:
      PrintListings(request, out);
      return 0;
    case Command::Run:
      return Run(fields, request, out);
    case Command::Force:
      return ForceCommand(fields, request, out, std::cerr);
    case Command::Trace:
      return TraceCommand(fields, request, out, std::cerr);
    case Command::Friction:
      return FrictionCommand(request, out, std::cerr);
    case Command::Vehicle:
      return VehicleCommand(fields, request, out, std::cerr);
    case Command::Compare:
    case Command::Study:
    case Command::Etcs:
    case Command::Train:
    case Command::Measured:
      return Run(fields, request, out);
  }
  return 2;
}

// A reader that went away (`tebus-cli run | head -1`) ends the program as it ends any other:
// quietly, by the signal, now that the files are closed and the temporary ones removed.
[[noreturn]] void EndByBrokenPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  std::_Exit(kBrokenPipeStatus);
}

// How an error that reaches main is told on standard error.
enum class Telling {
  WithHelp,        // "tebus-cli: MESSAGE (see tebus-cli --help)"
  Plain,           // "tebus-cli: MESSAGE"
  StandardOutput,  // its message and note; a reader that went away ends the program by its signal
};

// What ends tebus-cli with which exit status: one row per kind of error, the first that matches
// counts. An error of no row is a fault of the program and ends it as such.
struct ErrorEnding {
  bool (*matches)(const std::exception& error);
  int status;
  Telling telling;
};

template <typename Error>
bool Is(const std::exception& error) {
  return dynamic_cast<const Error*>(&error) != nullptr;
}

const ErrorEnding kErrorEndings[] = {
    {.matches = Is<UsageError>, .status = 2, .telling = Telling::WithHelp},
    {.matches = Is<EAssignmentError>, .status = 2, .telling = Telling::WithHelp},
    {.matches = Is<EVehicleFileError>, .status = 2, .telling = Telling::WithHelp},
    {.matches = Is<analysis::EVariationError>, .status = 2, .telling = Telling::WithHelp},
    {.matches = Is<analysis::ECalibrationError>, .status = 2, .telling = Telling::WithHelp},
    {.matches = Is<OutputFileError>, .status = 1, .telling = Telling::Plain},
    {.matches = Is<StandardOutputError>, .status = 1, .telling = Telling::StandardOutput},
};

const ErrorEnding* EndingOf(const std::exception& error) {
  for (const ErrorEnding& ending : kErrorEndings) {
    if (ending.matches(error)) return &ending;
  }
  return nullptr;
}

// Every byte of the message, also of one that holds a NUL byte.
std::string MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->message();
  return error.what();
}

// Tells `error` as its row says and returns the row's status. `outputReported`: set when a
// failed write to standard output has been told.
int End(const std::exception& error, const ErrorEnding& ending, bool& outputReported) {
  switch (ending.telling) {
    case Telling::WithHelp:
      std::cerr << "tebus-cli: " << Escaped(MessageOf(error), true) << " (see tebus-cli --help)\n";
      break;
    case Telling::Plain:
      std::cerr << "tebus-cli: " << Escaped(MessageOf(error), true) << '\n';
      break;
    case Telling::StandardOutput: {
      const auto& failure = dynamic_cast<const StandardOutputError&>(error);
      if (failure.error() == EPIPE) EndByBrokenPipe();
      outputReported = true;
      std::cerr << "tebus-cli: " << StandardOutputMessage(failure.error()) << '\n';
      if (!failure.note().empty()) std::cerr << Escaped(failure.note(), true) << '\n';
      break;
    }
  }
  return ending.status;
}

int MainReportingErrors(const std::vector<std::string>& args, DescriptorStream& out,
                        bool& outputReported) {
  try {
    return Main(args, out);
  } catch (const std::exception& error) {
    const ErrorEnding* ending = EndingOf(error);
    if (ending == nullptr) throw;
    return End(error, *ending, outputReported);
  }
}

}  // namespace

int main(int argc, char** argv) {
  OccupyClosedStandardDescriptors();
  // A closed pipe is a failed write like any other, so that the files are closed before the end.
  std::signal(SIGPIPE, SIG_IGN);
  DescriptorStream out(STDOUT_FILENO);
  bool outputReported = false;
  const int status =
      MainReportingErrors(std::vector<std::string>(argv + 1, argv + argc), out, outputReported);
  // Every byte must have reached standard output for the status to stand.
  if (const int error = out.Flush(); error != 0 && !outputReported) {
    const StandardOutputError failure(error);
    return End(failure, *EndingOf(failure), outputReported);
  }
  return status;
}
