#pragma once

// Block friction coefficient formulas, one per brake block material of the "Materiał" list.

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/Extended.h"

namespace tebus {

// The built-in formulas, by material index.
constexpr int kBlockMaterialCount = 10;
// The list's entries: the formulas, then the law the user gives (core/FrictionLaw.h).
constexpr int kBlockMaterialItemCount = kBlockMaterialCount + 1;

// The list entries, by material index.
inline constexpr std::array<std::string_view, kBlockMaterialItemCount> kBlockMaterialNames = {
    "P10 Bg",   "P10 Bgu", "P10 EU07", "P10 111A",           "PKP Bgu", "PKP Bg", "P10 yBg",
    "P10 yBgu", "PKP yBg", "PKP yBgu", "Własne prawo tarcia"};
const std::array<std::string_view, kBlockMaterialItemCount>& BlockMaterialNames();

// What the formulas keep from one call to the next: the exponential of the block-force term of
// the composite formulas for its last argument. Once the cylinder is full the block force, and so
// that argument, stays the same for thousands of steps. exp is a pure function of its argument,
// so the kept value is exactly what it would give again; only finite values are kept.
class TFrictionMemory {
 public:
  double Exp(double x) {
    if (x == argument_) return value_;
    const double value = std::exp(x);
    if (std::isfinite(value)) {
      argument_ = x;
      value_ = value;
    }
    return value;
  }

 private:
  double argument_ = std::numeric_limits<double>::quiet_NaN();  // equal to no argument
  double value_ = 0;
};

// The friction coefficient between block and wheel for material index `material`, at speed `v`
// (m/s), force on one block `blockForce` (kN) and time since the braking began `t` (s, read by
// "P10 EU07" only). No value for an index outside 0 to 9, the user's own law among them (a run
// evaluates that one itself: core/FrictionLaw.h). Raises the floating-point errors of
// extreme inputs (a zero denominator, exp beyond the double range), or with Deferred only
// records them in the processor's exception flags.
template <TFaultCheck Check>
std::optional<float> FrictionCoefficient(int material, float v, float blockForce, float t,
                                         TFrictionMemory& memory);

// The same, as a step computes it: the speed, force and time are read where they are stored, and
// μ is stored into `mu`; false, with `mu` untouched, for an index without a formula. (A result
// returned in a register would go through the stack on the way to the state: the speed and μ of
// one step follow each other, and each such detour is a wait of the step.)
template <TFaultCheck Check>
bool StoreFrictionCoefficient(int material, const float& v, const float& blockForce, const float& t,
                              TFrictionMemory& memory, float& mu);
extern template bool StoreFrictionCoefficient<TFaultCheck::AtEachOperation>(
    int, const float&, const float&, const float&, TFrictionMemory&, float&);
extern template bool StoreFrictionCoefficient<TFaultCheck::Deferred>(int, const float&,
                                                                     const float&, const float&,
                                                                     TFrictionMemory&, float&);

inline std::optional<float> FrictionCoefficient(int material, float v, float blockForce, float t) {
  TFrictionMemory memory;
  return FrictionCoefficient<TFaultCheck::AtEachOperation>(material, v, blockForce, t, memory);
}

extern template std::optional<float> FrictionCoefficient<TFaultCheck::AtEachOperation>(
    int, float, float, float, TFrictionMemory&);
extern template std::optional<float> FrictionCoefficient<TFaultCheck::Deferred>(int, float, float,
                                                                                float,
                                                                                TFrictionMemory&);

}  // namespace tebus
