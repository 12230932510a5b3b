#pragma once

// Braking charts drawn with QCustomPlot, offscreen: no display is needed.

#include <string>

#include "ChartData.h"

namespace tebus::cli {

// Draws `chart` into `path` (.svg, .png or .pdf by its extension). Creates the Qt application
// it needs when there is none, on the offscreen platform unless QT_QPA_PLATFORM names another.
// Raises std::runtime_error when the file cannot be written.
void WriteChart(const ChartData& chart, const std::string& path);

}  // namespace tebus::cli
