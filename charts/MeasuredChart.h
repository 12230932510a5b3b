#pragma once

// The chart of recorded stops beside the model (analysis/MeasuredAnalysis.h): speed, distance
// and cylinder pressure against time, a record's curves and the model's for each record. Plain
// C++, made alike by both programs.

#include <vector>

#include "analysis/MeasuredAnalysis.h"
#include "charts/ChartData.h"

namespace tebus::charts {

ChartData MeasuredOverlayChart(const std::vector<analysis::TMeasuredRecord>& records,
                               const analysis::TMeasuredAnalysis& analysis);

}  // namespace tebus::charts
