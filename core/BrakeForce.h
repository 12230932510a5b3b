#pragma once

#include "core/Fields.h"

namespace tebus {

// The brake force calculator: reads the vehicle's brake inputs, writes the total brake block
// force ("Nacisk", kN) and the brake percentage ("N/Q", block force over the weight Mass × 9.81)
// and highlights the percentage above 85. Any failure (a text that does not parse, a cylinder
// size not in the table, a floating-point fault) shows "0" and "0%" and leaves the highlight as
// it was. Never raises.
void ComputeBrakeForce(TParameterFields& fields);

}  // namespace tebus
