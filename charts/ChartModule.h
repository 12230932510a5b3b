#pragma once

// The drawing module: charts and calculation sheets in a shared library of their own, so that
// tebus-cli loads Qt only when it draws. Plain C++: this header is all tebus-cli sees of it.

#include <string>

#include "charts/ChartData.h"
#include "charts/SheetContent.h"

namespace tebus::charts {

// What the module offers. Each function returns an empty text on success, or the message of
// what went wrong ("cannot write chart 'c.svg': No space left on device").
struct TChartModule {
  int version;
  std::string (*writeChart)(const ChartData& chart, const std::string& path);
  // `chart`: the sheet's chart, or nullptr for a sheet without one.
  std::string (*writeSheet)(const TSheetTexts& sheet, const ChartData* chart,
                            const std::string& path);
};

// Raised whenever the layout of TChartModule or of the data it takes changes, so that a module
// of another build is refused instead of misread.
inline constexpr int kChartModuleVersion = 3;

// The module's file name, looked for beside the program and in its library folder.
inline constexpr const char* kChartModuleFile = "tebus-charts.so";
// The name of the function that returns the module's TChartModule.
inline constexpr const char* kChartModuleEntry = "tebus_chart_module";

}  // namespace tebus::charts

extern "C" const tebus::charts::TChartModule* tebus_chart_module();
