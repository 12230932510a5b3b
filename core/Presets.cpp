#include "core/Presets.h"

#include "core/DecimalText.h"

namespace tebus {

const TVehiclePreset Preset412ZaP = {
    .name = "412Za-P",
    .caption = "412Za \u2014 P",
    .Mass = 21,
    .OwnMass = 20,
    .RotatingMassPercent = 108,
    .CylinderCount = 1,
    .CylinderSize = "16\"",
    .MaxCylinderPressure = 3.9,
    .LeverRatio = 0.43,
    .RiggingRatio = 3.43,
    .RiggingEfficiency = 0.9,
    .SpringForce = 2.7,
    .AdjusterForce = 2,
    .LatchValue = 0,
    .BearingType = 0,
    .BlockMaterial = 8,
    .AxleCount = 4,
    .BlocksPerAxle = 4,
    .RegimeR = false,
};
const TVehiclePreset Preset412ZaL = {
    .name = "412Za-L",
    .caption = "412Za \u2014 \u0141",
    .Mass = 80,
    .OwnMass = 20,
    .RotatingMassPercent = 108,
    .CylinderCount = 1,
    .CylinderSize = "16\"",
    .MaxCylinderPressure = 3.7,
    .LeverRatio = 1.5,
    .RiggingRatio = 12,
    .RiggingEfficiency = 0.9,
    .SpringForce = 2.7,
    .AdjusterForce = 2,
    .LatchValue = 0,
    .BearingType = 0,
    .BlockMaterial = 8,
    .AxleCount = 4,
    .BlocksPerAxle = 4,
    .RegimeR = false,
};
const TVehiclePreset Preset111A = {
    .name = "111A",
    .caption = "111A",
    .Mass = 40,
    .OwnMass = 20,
    .RotatingMassPercent = 108,
    .CylinderCount = 2,
    .CylinderSize = "14\"",
    .MaxCylinderPressure = 3.9,
    .LeverRatio = 2,
    .RiggingRatio = 8,
    .RiggingEfficiency = 0.9,
    .SpringForce = 2.7,
    .AdjusterForce = 2,
    .LatchValue = 0,
    .BearingType = 0,
    .BlockMaterial = 9,
    .AxleCount = 4,
    .BlocksPerAxle = 4,
    .RegimeR = true,
};

const std::array<const TVehiclePreset*, 3>& VehiclePresets() {
  static const std::array<const TVehiclePreset*, 3> presets = {&Preset412ZaP, &Preset412ZaL,
                                                               &Preset111A};
  return presets;
}

const TVehiclePreset* PresetByName(std::string_view name) {
  for (const TVehiclePreset* preset : VehiclePresets()) {
    if (preset->name == name) return preset;
  }
  return nullptr;
}

void ApplyVehiclePreset(TParameterFields& fields, const TVehiclePreset& p) {
  using V = TVehicleParameters;
  const auto write = [&fields](V field, double value) {
    fields.WriteText(field, FormatGeneral(value));
  };
  write(V::Mass, p.Mass);
  write(V::OwnMass, p.OwnMass);
  write(V::RotatingMassPercent, p.RotatingMassPercent);
  write(V::CylinderCount, p.CylinderCount);
  fields.WriteText(V::CylinderSize, std::string(p.CylinderSize));
  write(V::MaxCylinderPressure, p.MaxCylinderPressure);
  write(V::LeverRatio, p.LeverRatio);
  write(V::RiggingRatio, p.RiggingRatio);
  write(V::RiggingEfficiency, p.RiggingEfficiency);
  write(V::SpringForce, p.SpringForce);
  write(V::AdjusterForce, p.AdjusterForce);
  write(V::LatchValue, p.LatchValue);
  fields.WriteItemIndex(V::BearingType, p.BearingType);
  fields.WriteItemIndex(V::BlockMaterial, p.BlockMaterial);
  write(V::AxleCount, p.AxleCount);
  write(V::BlocksPerAxle, p.BlocksPerAxle);
  fields.WriteFlag(V::RegimeR, p.RegimeR);
}

}  // namespace tebus
