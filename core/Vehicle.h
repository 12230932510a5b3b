#pragma once

// Quantities derived from the vehicle description.

#include <array>
#include <string_view>
#include <vector>

#include "core/Extended.h"

namespace tebus {

// Piston area in dm² (so that bar × dm² gives kN) of a nominal cylinder size text such as 16"
// (inches and the inch sign); 0 for any other text. The comparison is exact: no blanks are
// removed and no other inch sign is accepted.
float CylinderArea(std::string_view sizeText);
constexpr int kCylinderSizeCount = 6;

// The nominal cylinder sizes CylinderArea knows, from the largest: 16" down to 8".
const std::array<std::string_view, kCylinderSizeCount>& CylinderSizeTexts();

constexpr int kBearingTypeCount = 2;

// The "Łożyska" list entries by bearing type index: rolling and plain axle bearings. The index
// enters the running resistance of a braking test.
inline constexpr std::array<std::string_view, kBearingTypeCount> kBearingTypeNames = {
    "Toczne", "\u015alizgowe"};
const std::array<std::string_view, kBearingTypeCount>& BearingTypeNames();

// The mass to be braked, in t: the mass plus the rotating-mass allowance, a percentage of the
// own mass. The percentage is 100 plus the allowance, so 108 adds 8 % of the own mass.
Ext EffectiveMass(Ext mass, Ext ownMass, Ext rotatingMassPercent);

}  // namespace tebus
