// tebus-cli: the brake computations of TEBUS without the window, for scripts and batch work.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BatchRun.h"
#include "ChartModuleLoader.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CompareCommand.h"
#include "DecimalText.h"
#include "DescriptorStream.h"
#include "FieldTable.h"
#include "Friction.h"
#include "Presets.h"
#include "StandardOutput.h"
#include "StudyCommand.h"
#include "VehicleFile.h"
#include "Warnings.h"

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

int Run(FieldTable& fields, const Request& request, std::ostream& out) {
  RunEnvironment environment{
      out, std::cerr, isatty(STDERR_FILENO) == 1, {}, std::chrono::steady_clock::now, {}};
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
    case Command::Compare:
    case Command::Study:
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

int ReportOutputFailure(int error, const std::string& note) {
  if (error == EPIPE) EndByBrokenPipe();
  std::cerr << "tebus-cli: " << StandardOutputMessage(error) << '\n';
  if (!note.empty()) std::cerr << note << '\n';
  return 1;
}

// `outputReported`: set when a failed write to standard output has been told already.
int MainReportingErrors(const std::vector<std::string>& args, DescriptorStream& out,
                        bool& outputReported) {
  try {
    return Main(args, out);
  } catch (const UsageError& error) {
    std::cerr << "tebus-cli: " << error.message() << " (see tebus-cli --help)\n";
    return 2;
  } catch (const EAssignmentError& error) {
    std::cerr << "tebus-cli: " << error.message() << " (see tebus-cli --help)\n";
    return 2;
  } catch (const EVehicleFileError& error) {
    std::cerr << "tebus-cli: " << error.message() << " (see tebus-cli --help)\n";
    return 2;
  } catch (const OutputFileError& error) {
    std::cerr << "tebus-cli: " << error.what() << '\n';
    return 1;
  } catch (const StandardOutputError& error) {
    outputReported = true;
    return ReportOutputFailure(error.error(), error.note());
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
    return ReportOutputFailure(error, {});
  }
  return status;
}
