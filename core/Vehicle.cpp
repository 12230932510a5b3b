#include "core/Vehicle.h"

#include <array>

namespace tebus {

namespace {

struct CylinderSize {
  std::string_view text;
  float area;  // dm², the single-precision value nearest the area to three decimals
};

constexpr std::array<CylinderSize, kCylinderSizeCount> kCylinderSizes = {{
    {"16\"", 12.972f},
    {"14\"", 9.931f},
    {"12\"", 7.297f},
    {"10\"", 5.067f},
    {"9\"", 4.104f},
    {"8\"", 3.243f},
}};

}  // namespace

float CylinderArea(std::string_view sizeText) {
  float area = 0;
  for (const CylinderSize& size : kCylinderSizes) {
    if (sizeText == size.text) area = size.area;
  }
  return area;
}

const std::array<std::string_view, kCylinderSizeCount>& CylinderSizeTexts() {
  static const std::array<std::string_view, kCylinderSizeCount> texts = [] {
    std::array<std::string_view, kCylinderSizeCount> sizes;
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = kCylinderSizes[i].text;
    return sizes;
  }();
  return texts;
}

const std::array<std::string_view, kBearingTypeCount>& BearingTypeNames() {
  return kBearingTypeNames;
}

Ext EffectiveMass(Ext mass, Ext ownMass, Ext rotatingMassPercent) {
  return (rotatingMassPercent - 100) * ownMass * 0.01L + mass;
}

}  // namespace tebus
