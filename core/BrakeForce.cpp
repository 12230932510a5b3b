#include "core/BrakeForce.h"

#include "core/DecimalText.h"
#include "core/Vehicle.h"

namespace tebus {

namespace {

using V = TVehicleParameters;

// Dividing by g = 9.81 m/s² is a multiplication by the extended reciprocal of the double 9.81.
constexpr long double kReciprocalOfGravity = 1.0L / 9.81;

constexpr int kHighlightAbovePercent = 85;

// The block force as a percentage of the weight Mass × 9.81, Mass read at this moment.
Ext BrakePercentageOf(Single totalBlockForce, TParameterFields& fields) {
  const Ext mass = ReadNumber(fields, V::Mass);
  return ((Ext(totalBlockForce) * 100) / mass) * kReciprocalOfGravity;
}

}  // namespace

void ComputeBrakeForce(TParameterFields& fields) {
  const Ext area = CylinderArea(fields.ReadText(V::CylinderSize));
  try {
    // A cylinder size outside the table gives the area 0; this division turns it into a failure.
    (void)(Ext(1) / area);
    const Ext efficiency = ReadNumber(fields, V::RiggingEfficiency);
    const Ext pistonForce = ReadNumber(fields, V::MaxCylinderPressure) * area;
    const Ext netPistonForce = pistonForce - ReadNumber(fields, V::SpringForce);
    const Ext riggedForce = ReadNumber(fields, V::RiggingRatio) * netPistonForce;
    const Ext allCylinders = ReadNumber(fields, V::CylinderCount) * riggedForce;
    const Ext adjusterPerBlock = ReadNumber(fields, V::AdjusterForce) * 0.5;
    const Ext adjusterPerAxle = ReadNumber(fields, V::BlocksPerAxle) * adjusterPerBlock;
    const Ext adjusterTotal = ReadNumber(fields, V::AxleCount) * adjusterPerAxle;
    // The total block force is kept in single precision; that value is shown and used below.
    const Single totalBlockForce = (allCylinders - adjusterTotal) * efficiency;
    fields.WriteText(V::TotalBlockForce,
                     FormatFixed(totalBlockForce, {.precision = 5, .digits = 1}));

    const Ext percentage = BrakePercentageOf(totalBlockForce, fields);
    fields.WriteText(V::BrakePercentage,
                     FormatFixed(percentage, {.precision = 5, .digits = 1}) + "%");
    // The highlight decision reads Mass anew and recomputes the same percentage.
    fields.SetHighlighted(V::BrakePercentage,
                          BrakePercentageOf(totalBlockForce, fields) > kHighlightAbovePercent);
  } catch (const Exception&) {
    fields.WriteText(V::TotalBlockForce, "0");
    fields.WriteText(V::BrakePercentage, "0%");
  }
}

}  // namespace tebus
