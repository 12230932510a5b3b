#pragma once

// The summary of a study's figures: percentiles by the nearest-rank method (the smallest value
// with at least p % of the values at or below it), so every reported figure is one a sample
// actually gave, and a study without spread reports the nominal result itself.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Study.h"

namespace tebus::analysis {

struct TPercentiles {
  double p5 = 0, p50 = 0, p95 = 0, p99 = 0, max = 0;
};

// None for an empty list.
std::optional<TPercentiles> PercentilesOf(std::vector<double> values);

// The nearest-rank value of `percent` (0 < percent <= 100) in ascending `sorted` values.
double NearestRank(const std::vector<double>& sorted, double percent);

// Failed samples by their error text, in the order of the texts.
std::map<std::string, std::size_t> FailuresByError(const std::vector<TSample>& samples);

}  // namespace tebus::analysis
