#pragma once

// Whether two optional test results are the same to the last bit (or both absent).

#include <cstring>
#include <optional>

#include "core/RunReports.h"

namespace tebus {

inline bool SameBits(const std::optional<TTestResult>& a, const std::optional<TTestResult>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::memcmp(&*a, &*b, sizeof(TTestResult)) == 0;
}

}  // namespace tebus
