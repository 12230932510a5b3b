#pragma once

// Complete example vehicles, written into the fields in one go.

#include <array>
#include <string>
#include <string_view>

#include "core/Fields.h"

namespace tebus {

// The value of each of a preset's seventeen writes. Numbers are written as FormatGeneral texts
// under the decimal mark of the moment, so they always parse.
struct TVehiclePreset {
  std::string_view name;     // as the command line names it
  std::string_view caption;  // as its button reads
  double Mass, OwnMass, RotatingMassPercent, CylinderCount;
  std::string_view CylinderSize;
  double MaxCylinderPressure, LeverRatio, RiggingRatio, RiggingEfficiency, SpringForce,
      AdjusterForce, LatchValue;
  int BearingType, BlockMaterial;
  double AxleCount, BlocksPerAxle;
  bool RegimeR;
};

// The 412Za wagon (own mass 20 t) almost empty and loaded, and the 111A.
extern const TVehiclePreset Preset412ZaP;
extern const TVehiclePreset Preset412ZaL;
extern const TVehiclePreset Preset111A;

const std::array<const TVehiclePreset*, 3>& VehiclePresets();
const TVehiclePreset* PresetByName(std::string_view name);

// Makes the preset's writes in their fixed order. Each changed text of a wired field runs the
// brake force calculator before the next write, so the results end as those of the preset.
void ApplyVehiclePreset(TParameterFields& fields, const TVehiclePreset& preset);

}  // namespace tebus
