#include "analysis/Percentiles.h"

#include <algorithm>
#include <cmath>

namespace tebus::analysis {

double NearestRank(const std::vector<double>& sorted, double percent) {
  const double rank = std::ceil(percent / 100 * static_cast<double>(sorted.size()));
  const std::size_t index = static_cast<std::size_t>(std::clamp(rank, 1.0, double(sorted.size())));
  return sorted[index - 1];
}

std::optional<TPercentiles> PercentilesOf(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  return TPercentiles{NearestRank(values, 5), NearestRank(values, 50), NearestRank(values, 95),
                      NearestRank(values, 99), values.back()};
}

std::map<std::string, std::size_t> FailuresByError(const std::vector<TSample>& samples) {
  std::map<std::string, std::size_t> failures;
  for (const TSample& sample : samples) {
    if (!sample.result) ++failures[sample.error];
  }
  return failures;
}

}  // namespace tebus::analysis
