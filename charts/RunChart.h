#pragma once

// The vehicle's name and the chart of a run, made alike by both programs from the run's inputs
// and where they came from, so that a sheet, a chart file and the chart window name the same
// vehicle the same way. Plain C++ over the core.

#include <string>
#include <vector>

#include "charts/ChartData.h"
#include "core/Assessment.h"
#include "core/Fields.h"

namespace tebus::charts {

// Where a run's vehicle came from.
struct TVehicleOrigin {
  std::string fileName;  // the vehicle file's name without its folder; empty: no file
  bool asRead = false;   // the run's inputs are exactly what that file gives
};

// The vehicle as a sheet and a chart name it: its file ("wagon.txt", "wagon.txt (zmieniony)"
// when the inputs are no longer the file's); else the caption of a preset ("412Za — P") when
// the vehicle's inputs are exactly that preset's, whatever the test settings; else its mass and
// brake percentage as the fields show them ("Masa 80 t, N/Q 62,3%").
std::string VehicleName(TParameterFields& inputs, const TVehicleOrigin& origin);

// The chart of a run of the vehicle named `vehicle`: a speed series' distance and time against
// the initial speed ("Droga i czas hamowania — NAME"), or a single test's `history` against time
// ("Hamowanie od 100,00 km/h — NAME", the speed as the test's row shows it).
ChartData RunChart(const std::string& vehicle, const std::vector<TTestAssessment>& tests,
                   bool series, std::vector<TimePoint> history);

// One vehicle's tests as a series of a chart, under its name.
NamedSeries SeriesOf(const std::string& name, const std::vector<TTestAssessment>& tests);

}  // namespace tebus::charts
