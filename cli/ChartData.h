#pragma once

// What a braking chart shows, without any drawing: the command gathers it, the plotting
// library (the only part of tebus-cli that needs Qt) draws it.

#include <functional>
#include <string>
#include <vector>

namespace tebus::cli {

// One test of a series, from its result row.
struct SeriesPoint {
  double initialSpeed = 0;  // km/h
  double distance = 0;      // m
  double time = 0;          // s
};

// The state of a single test at one moment.
struct TimePoint {
  double time = 0;              // s
  double speed = 0;             // km/h
  double distance = 0;          // m
  double pipePressure = 0;      // bar
  double cylinderPressure = 0;  // bar
};

// Either a series (the stopping-distance curve) or the time history of one test.
struct ChartData {
  std::string title;
  bool series = false;
  std::vector<SeriesPoint> tests;  // for a series
  std::vector<TimePoint> history;  // for a single test
};

// Writes the chart to `path`, in the format its extension names. Raises std::runtime_error
// when the file cannot be written.
using ChartWriter = std::function<void(const ChartData& chart, const std::string& path)>;

// The extensions a chart file may have: ".svg", ".png", ".pdf", in any case.
bool IsChartFileName(const std::string& path);

}  // namespace tebus::cli
