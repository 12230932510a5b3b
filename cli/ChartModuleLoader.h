#pragma once

// Loads the drawing module (charts and calculation sheets, the only part of tebus-cli that needs
// Qt) when a command first asks for a drawing, so that computing commands start without Qt.

#include <string>

#include "charts/ChartModule.h"

namespace tebus::cli {

// The module beside the program (the build folder) or in its installed library folder; loaded
// once. Nullptr when it cannot be loaded, with the reason in `problem`.
const charts::TChartModule* LoadChartModule(std::string& problem);

// A chart writer over the module: raises std::runtime_error with the module's message.
charts::ChartWriter ModuleChartWriter(const charts::TChartModule& module);

// A calculation sheet writer over the module, likewise.
charts::SheetWriter ModuleSheetWriter(const charts::TChartModule& module);

}  // namespace tebus::cli
