#pragma once

// The chart of an ETCS comparison (analysis/EtcsComparison.h): the simulated stop and the stops
// the conversion model predicts, speed against distance, each named with its distance and the
// model's with their margin at standstill. Plain C++, made alike by both programs.

#include <string>

#include "analysis/EtcsComparison.h"
#include "charts/ChartData.h"

namespace tebus::charts {

// "Hamowanie od 100,00 km/h — ETCS i symulacja — NAME"; the simulated stop first, then the
// model's emergency and safe stops where the model is valid.
ChartData EtcsChart(const std::string& vehicle, const analysis::TEtcsComparison& comparison);

}  // namespace tebus::charts
