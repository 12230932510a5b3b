#pragma once

// Braking charts as files (SVG, PNG or PDF by the file's extension) and as the chart of a
// calculation sheet. Needs a QApplication (QCustomPlot is a widget), on the offscreen platform
// when there is no display.

#include <string>

#include "charts/CalculationSheet.h"
#include "charts/ChartData.h"

namespace tebus::charts {

// Writes the chart completely or not at all. Raises std::runtime_error
// "cannot write chart 'PATH': REASON", with the system's reason.
void WriteChartFile(const ChartData& chart, const std::string& path);

// Draws the chart into the area a calculation sheet gives it.
TSheetChartDrawer SheetChart(ChartData chart);

}  // namespace tebus::charts
