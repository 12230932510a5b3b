#pragma once

// Block friction coefficient formulas, one per brake block material of the "Materiał" list.

#include <array>
#include <optional>
#include <string_view>

namespace tebus {

constexpr int kBlockMaterialCount = 10;

// The list entries, by material index.
const std::array<std::string_view, kBlockMaterialCount>& BlockMaterialNames();

// The friction coefficient between block and wheel for material index `material`, at speed `v`
// (m/s), force on one block `blockForce` (kN) and time since the braking began `t` (s, read by
// "P10 EU07" only). No value for an index outside 0 to 9. Raises the floating-point errors of
// extreme inputs (a zero denominator, exp beyond the double range).
std::optional<float> FrictionCoefficient(int material, float v, float blockForce, float t);

}  // namespace tebus
