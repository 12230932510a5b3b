#pragma once

// Speeds are m/s inside the computations and km/h wherever the user types or reads them.

#include <type_traits>

#include "core/Extended.h"

namespace tebus {

// Standard gravity as brake percentages weigh a mass (N/Q) and a gradient pulls on it, m/s².
constexpr double kGravity = 9.81;

// m/s to km/h multiplies by the double nearest 3.6.
constexpr double kKilometresPerHourPerMetrePerSecond = 3.6;
// km/h to m/s is a multiplication by the extended reciprocal of the double 3.6.
constexpr long double kMetresPerSecondPerKilometrePerHour = 1.0L / 3.6;

// In the arithmetic `Number` (Ext unless named), whatever the type of `speed`. Always in line:
// one multiplication, which the compiler once left out of line in the checked step (a call of
// 11 instructions, 8 a step more).
template <class Number = Ext>
[[gnu::always_inline]] inline Number InKilometresPerHour(std::type_identity_t<Number> speed) {
  return speed * kKilometresPerHourPerMetrePerSecond;
}

}  // namespace tebus
