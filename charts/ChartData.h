#pragma once

// What a braking chart shows, without any drawing: the window and the command line gather it,
// the drawing library (the only part that needs Qt) draws it. Plain C++, so tebus-cli can hold
// a chart without loading Qt.

#include <functional>
#include <string>
#include <vector>

namespace tebus::charts {

// One test of a series.
struct SeriesPoint {
  double initialSpeed = 0;  // km/h
  double distance = 0;      // m
  double time = 0;          // s
};

// The tests of one vehicle's series; several are drawn over each other under their names.
struct NamedSeries {
  std::string name;  // empty for a chart of one vehicle
  std::vector<SeriesPoint> tests;
};

// The state of a single test at one moment.
struct TimePoint {
  double time = 0;              // s
  double speed = 0;             // km/h
  double distance = 0;          // m
  double pipePressure = 0;      // bar
  double cylinderPressure = 0;  // bar
};

// One stop's time history under its name, from its braking start: a recorded stop and the
// model's beside it are drawn over each other.
struct NamedHistory {
  std::string name;
  bool simulated = false;  // the model's (dashed), else a record's (solid)
  std::vector<TimePoint> points;
};

// How often a figure of a study fell into each class.
struct Histogram {
  std::string quantity;  // the axis title, with its unit ("Droga hamowania [m]")
  std::vector<double> values;
};

// One field's effect in a one-at-a-time sensitivity: the figure with the field at its 5th and
// at its 95th percentile, every other field nominal.
struct TornadoBar {
  std::string name;
  double low = 0;
  double high = 0;
};

struct Tornado {
  std::string quantity;          // the axis title, with its unit
  double nominal = 0;            // the figure of the nominal vehicle
  std::vector<TornadoBar> bars;  // largest effect first
};

// One stop as speed against distance from the braking start (the simulated stop, or the one a
// braking model predicts), under its name.
struct StopPoint {
  double distance = 0;  // m
  double speed = 0;     // km/h
};
struct NamedStop {
  std::string name;
  std::vector<StopPoint> points;
};

enum class ChartKind {
  Series,     // braking distance and time against the initial speed
  History,    // speed, distance and pressures of one test against time
  Histogram,  // the spread of a study's figure
  Tornado,    // the sensitivity of a figure to each varied field
  Stops,      // speed against distance of stops drawn over each other
  Overlay,    // recorded stops and the model's: speed, distance, cylinder pressure against time
};

struct ChartData {
  std::string title;
  ChartKind kind = ChartKind::Series;
  std::vector<NamedSeries> series;      // Series
  std::vector<TimePoint> history;       // History
  Histogram histogram;                  // Histogram
  Tornado tornado;                      // Tornado
  std::vector<NamedStop> stops;         // Stops: the simulated stop first
  std::vector<NamedHistory> histories;  // Overlay
};

// Writes the chart to `path`, in the format its extension names. Raises std::runtime_error
// "cannot write chart 'PATH': REASON" when the file cannot be written.
using ChartWriter = std::function<void(const ChartData& chart, const std::string& path)>;

// The extensions a chart file may have: ".svg", ".png", ".pdf", in any case.
bool IsChartFileName(const std::string& path);

}  // namespace tebus::charts
