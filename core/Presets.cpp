#include "Presets.h"

#include "DecimalText.h"

namespace tebus {

const TVehiclePreset Preset412ZaP = {"412Za-P", "412Za \u2014 P",
                                     21,        20,
                                     108,       1,
                                     "16\"",    3.9,
                                     0.43,      3.43,
                                     0.9,       2.7,
                                     2,         0,
                                     0,         8,
                                     4,         4,
                                     false};
const TVehiclePreset Preset412ZaL = {"412Za-L", "412Za \u2014 \u0141",
                                     80,        20,
                                     108,       1,
                                     "16\"",    3.7,
                                     1.5,       12,
                                     0.9,       2.7,
                                     2,         0,
                                     0,         8,
                                     4,         4,
                                     false};
const TVehiclePreset Preset111A = {"111A", "111A", 40, 20, 108, 2, "14\"", 3.9, 2,   8,
                                   0.9,    2.7,    2,  0,  0,   9, 4,      4,   true};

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
