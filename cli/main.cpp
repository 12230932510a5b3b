// tebus-cli: the brake computations of TEBUS without the window, for scripts and batch work.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "CommandLine.h"
#include "Commands.h"
#include "DecimalText.h"
#include "FieldTable.h"
#include "Friction.h"
#include "OutputFiles.h"
#include "Presets.h"
#ifdef TEBUS_CLI_CHARTS
#include "Plot.h"
#endif

namespace {

using namespace tebus;
using namespace tebus::cli;

bool IsSingleCharacter(const std::string& text) {
  if (text.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return text.size() == length;
}

void PrintListings(const CommandLine& line) {
  if (line.version) std::cout << VersionText() << '\n';
  if (line.listPresets) {
    for (const TVehiclePreset* preset : VehiclePresets()) {
      std::cout << preset->name << '\t' << preset->caption << '\n';
    }
  }
  if (line.listMaterials) {
    const auto& names = BlockMaterialNames();
    for (size_t index = 0; index < names.size(); ++index) {
      std::cout << index << '\t' << names[index] << '\n';
    }
  }
}

int Run(FieldTable& fields, const Arguments& args) {
  RunEnvironment environment{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, {}};
#ifdef TEBUS_CLI_CHARTS
  environment.writeChart = WriteChart;
#endif
  return BatchRunCommand(fields, args, environment);
}

int Main(const std::vector<std::string>& args) {
  CommandLine line = ParseCommandLine(args);
  if (line.help) {
    std::cout << UsageText();
    return 0;
  }
  if (line.command.empty()) {
    PrintListings(line);
    return 0;
  }
  if (line.command == "run") TakeGlobalOptions(line);
  if (!IsSingleCharacter(line.decimalMark)) {
    throw UsageError("--decimal-mark needs a single character, not '" + line.decimalMark + "'");
  }
  SetDecimalMark(line.decimalMark);

  FieldTable fields;
  if (!line.preset.empty()) {
    const TVehiclePreset* preset = PresetByName(line.preset);
    if (preset == nullptr) throw UsageError("unknown preset '" + line.preset + "'");
    ApplyVehiclePreset(fields, *preset);
  }

  if (line.command == "run") return Run(fields, line.arguments);
  if (line.command == "force") return ForceCommand(fields, line.arguments, std::cout);
  if (line.command == "trace") return TraceCommand(fields, line.arguments, std::cout);
  if (line.command == "friction") return FrictionCommand(line.arguments, std::cout);
  throw UsageError("unknown command '" + line.command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "tebus-cli: " << error.message() << " (see tebus-cli --help)\n";
    return 2;
  } catch (const OutputFileError& error) {
    std::cerr << "tebus-cli: " << error.what() << '\n';
    return 1;
  }
}
