#pragma once

// One millisecond of one vehicle's brake, shared by the braking run of a vehicle
// (BrakingRun.cpp) and of a train (TrainRun.cpp): the state a test changes step by step, the
// fields a step reads, and the step in its parts, each operation in the order and precision the
// vehicle's run computes it. Only those two files include it, and StepsAhead.h, which the
// vehicle's run uses.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/BrakingRun.h"
#include "core/Extended.h"
#include "core/Fields.h"
#include "core/Friction.h"
#include "core/FrictionLaw.h"
#include "core/Units.h"

namespace tebus::brake_step {

constexpr float kFullPipePressure = 5;       // bar
constexpr double kEmptyPipePressure = 0.01;  // bar; the pipe stops emptying at or below this
constexpr double kCylinderPerPipeDrop = 2.53;
constexpr double kFillingDelay = 0.5;      // s without cylinder filling
constexpr double kSlowFillingAbove = 0.7;  // bar; regime G fills at a seventh of the rate above
constexpr long double kSlowFillingShare = 1.0L / 7;
constexpr double kHighStageShare = 0.5;         // regime R: share of the maximum pressure ...
constexpr double kHighStageTestSpeed = 69;      // ... beyond which filling needs a test from above
constexpr double kHighStageSpeed = 50;          // ... and a current speed above, both km/h
constexpr double kReleaseBelowSpeed = 50;       // km/h; regime R releases below this speed ...
constexpr double kReleaseAbovePressure = 2;     // ... the pressure above this, bar ...
constexpr long double kReleaseRate = 2.0L / 3;  // ... at 2/3 bar/s
constexpr double kAdjusterShare = 0.5;
constexpr long double kThousandth = 0.001L;
constexpr long double kTenth = 0.1L;
constexpr double kAxleResistance = 0.15;           // kN per axle
constexpr double kSpeedSquaredResistance = 0.028;  // speed in tens of km/h
constexpr double kMassSpeedResistance = 0.0015;
constexpr double kSeriesStep = 1.3888888888888888;  // m/s, 5 km/h
constexpr double kSeriesTolerance = 0.1;            // m/s

// The state a test changes step by step and the vehicle values read once per run, all in
// single precision. `N` is the arithmetic they take part in: Ext, or DeferredExt in a step whose
// faults are checked at its end. The members up to Mu stand in the order of TStepRecord's (which
// has the speed before the step after the elapsed time), so that the probe's copy of them is two
// block moves (RecordOf).
template <class N>
struct TRunStateOf {
  SingleOf<N> InitialSpeed = 0.0f;
  SingleOf<N> ElapsedTime = 0.0f;
  SingleOf<N> Speed = 0.0f;
  SingleOf<N> Distance = 0.0f;
  SingleOf<N> PipePressure = kFullPipePressure;
  SingleOf<N> CylinderPressure = 0.0f;
  SingleOf<N> BlockForce = 0.0f;
  SingleOf<N> Mu = 1.0f;
  SingleOf<N> TimeStep = kTimeStep;
  // Read once per run.
  SingleOf<N> CylinderArea = 0.0f;
  SingleOf<N> MaxCylinderPressure = 0.0f;
  SingleOf<N> EffectiveMass = 0.0f;
  SingleOf<N> AxleCount = 0.0f;
  SingleOf<N> BlocksPerAxle = 0.0f;
};

using TRunState = TRunStateOf<Ext>;
using TDeferredRunState = TRunStateOf<DeferredExt>;

// The fields a step reads, read from the fields at the moment the step needs each one.
class TFieldInputs {
 public:
  explicit TFieldInputs(TParameterFields& fields) : fields_(fields) {}
  bool RegimeR() { return fields_.ReadFlag(TVehicleParameters::RegimeR); }
  bool RegimeG() { return fields_.ReadFlag(TVehicleParameters::RegimeG); }
  int BlockMaterial() { return fields_.ReadItemIndex(TVehicleParameters::BlockMaterial); }
  int BearingType() { return fields_.ReadItemIndex(TVehicleParameters::BearingType); }
  long double Number(TFieldId field) { return ReadNumber(fields_, field).value(); }

 private:
  TParameterFields& fields_;
};

// The same fields read once for a stretch of steps in which none of them can change (see
// BrakingRun::TakeInputs).
class TInputSnapshot {
 public:
  // Reads every field a step reads; false when one of them fails to read (whatever it raised,
  // the checked step raises again at its own read of that field, or an earlier fault).
  bool Take(TFieldInputs& fields) {
    try {
      for (TFieldId field : kNumbers) numbers_[field.index()] = fields.Number(field);
      regimeR_ = fields.RegimeR();
      regimeG_ = fields.RegimeG();
      blockMaterial_ = fields.BlockMaterial();
      bearingType_ = fields.BearingType();
      return true;
    } catch (...) {
      return false;
    }
  }

  bool RegimeR() const { return regimeR_; }
  bool RegimeG() const { return regimeG_; }
  int BlockMaterial() const { return blockMaterial_; }
  int BearingType() const { return bearingType_; }
  long double Number(TFieldId field) const { return numbers_[field.index()]; }

 private:
  static constexpr std::array<TFieldId, 5> kNumbers = {
      TVehicleParameters::RiggingEfficiency, TVehicleParameters::CylinderCount,
      TVehicleParameters::SpringForce, TVehicleParameters::RiggingRatio,
      TVehicleParameters::AdjusterForce};
  std::array<long double, kFieldCount> numbers_{};
  bool regimeR_ = false;
  bool regimeG_ = false;
  int blockMaterial_ = 0;
  int bearingType_ = 0;
};

// Which of the additions a step computes. A step without them is the level-track step, instruction
// for instruction: the choice is made once per test, not in the step.
template <bool Gradient, bool ScaledFriction, bool OwnLaw>
struct TStepKind {
  static constexpr bool kGradient = Gradient;
  static constexpr bool kScaledFriction = ScaledFriction;
  static constexpr bool kOwnLaw = OwnLaw;
};

// After the first half second the cylinder follows 2.53 times the pipe pressure drop at no
// more than 1 bar/s, up to the maximum pressure; regimes G and R slow or hold it back.
template <class N, class Inputs>
[[gnu::always_inline]] inline void FillCylinder(TRunStateOf<N>& s, Inputs& in) {
  const bool fillingPossible = !in.RegimeR() ||
                               s.CylinderPressure < kHighStageShare * s.MaxCylinderPressure ||
                               (InKilometresPerHour<N>(s.InitialSpeed) > kHighStageTestSpeed &&
                                InKilometresPerHour<N>(s.Speed) > kHighStageSpeed);
  if (!fillingPossible) return;
  const N target = s.ElapsedTime > kFillingDelay
                       ? (N(kFullPipePressure) - s.PipePressure) * kCylinderPerPipeDrop
                       : N(0);
  if (s.CylinderPressure < target && s.CylinderPressure < s.MaxCylinderPressure) {
    if (in.RegimeG() && s.CylinderPressure > kSlowFillingAbove) {
      s.CylinderPressure = s.TimeStep * kSlowFillingShare + s.CylinderPressure;
    } else {
      s.CylinderPressure = s.TimeStep * 1 + s.CylinderPressure;
    }
  }
}

// Running resistance in kN: bearings, axles, air (the square of the speed in tens of km/h)
// and a mass-and-speed term, summed left to right with the speed after braking.
template <class N>
[[gnu::always_inline]] inline N RunningResistance(const TRunStateOf<N>& s, int bearingType) {
  return (N(3) * bearingType + 6) * s.EffectiveMass * kThousandth + kAxleResistance * s.AxleCount +
         N(kSpeedSquaredResistance) * s.Speed * kKilometresPerHourPerMetrePerSecond * kTenth *
             s.Speed * kKilometresPerHourPerMetrePerSecond * kTenth +
         N(kMassSpeedResistance) * s.EffectiveMass * kThousandth * s.Speed *
             kKilometresPerHourPerMetrePerSecond * kTenth;
}

// The friction coefficient of the step's material, stored into `mu`: the user's law `law` for its
// item, when the run has one, else the material's formula (none for an index outside the
// formulas: false, and μ keeps its value).
template <class Kind, class N, class Inputs>
[[gnu::always_inline]] inline bool StepFriction(TRunStateOf<N>& s, Inputs& in,
                                                TFrictionMemory& frictionMemory,
                                                const TFrictionLaw* law, float& mu) {
  const int material = in.BlockMaterial();
  if constexpr (Kind::kOwnLaw) {
    if (material == kOwnFrictionLaw && law != nullptr) {
      mu = ToSingle(FrictionOfLaw(*law, InKilometresPerHour<N>(s.Speed), N(s.BlockForce)));
      return true;
    }
  }
  return StoreFrictionCoefficient<N::kFaultCheck>(material, s.Speed.stored(), s.BlockForce.stored(),
                                                  s.ElapsedTime.stored(), frictionMemory, mu);
}

// The brake of one step, with the state's speed and elapsed time before the step: the brake pipe
// empties, the cylinder fills (or regime R releases), the block force follows the cylinder, and
// the friction coefficient is taken at that speed and force. Every value is rounded to single
// precision as it is stored; that rounding is part of the result (it decides, for instance, the
// step at which the cylinder starts filling). Each operation's result is stored in the state or
// decides what is stored, which deferred checking relies on (FaultFlags.h).
template <class Kind, class N, class Inputs>
[[gnu::always_inline]] inline void BrakeStateStep(TRunStateOf<N>& s, Inputs& in,
                                                  TFrictionMemory& frictionMemory,
                                                  float frictionScale, const TFrictionLaw* law) {
  // The brake pipe empties with a time constant of 1 s.
  if (s.PipePressure > kEmptyPipePressure) s.PipePressure = (N(1) - s.TimeStep) * s.PipePressure;

  FillCylinder(s, in);

  // Regime R releases the high stage at low speed.
  if (InKilometresPerHour<N>(s.Speed) < kReleaseBelowSpeed &&
      s.CylinderPressure > kReleaseAbovePressure) {
    if (in.RegimeR()) s.CylinderPressure = s.CylinderPressure - s.TimeStep * kReleaseRate;
  }

  // Force on one block: piston force less the return spring, through the rigging, shared by
  // the blocks, less half the slack adjuster's counter force, times the rigging efficiency.
  const N efficiency = in.Number(TVehicleParameters::RiggingEfficiency);
  const N cylinderCount = in.Number(TVehicleParameters::CylinderCount);
  const N springForce = in.Number(TVehicleParameters::SpringForce);
  const N riggingRatio = in.Number(TVehicleParameters::RiggingRatio);
  const N adjusterForce = in.Number(TVehicleParameters::AdjusterForce);
  s.BlockForce = ((s.CylinderPressure * s.CylinderArea - springForce) * cylinderCount *
                      riggingRatio / s.BlocksPerAxle / s.AxleCount -
                  kAdjusterShare * adjusterForce) *
                 efficiency;

  // The speed before this step's retardation and the time before its advance.
  if constexpr (Kind::kScaledFriction) {
    float mu = 0;
    if (StepFriction<Kind>(s, in, frictionMemory, law, mu)) s.Mu = N(mu) * N(frictionScale);
  } else {
    StepFriction<Kind>(s, in, frictionMemory, law, s.Mu.stored());
  }
}

// The loss of speed of one step by the blocks of the vehicle of state `s` braking its own
// effective mass (kN / t = m/s²); only while the blocks press on the wheels (BlockForce > 0).
template <class N>
[[gnu::always_inline]] inline N BrakingLoss(const TRunStateOf<N>& s) {
  return s.BlockForce * s.BlocksPerAxle * s.AxleCount * s.TimeStep / s.EffectiveMass * s.Mu;
}

// The loss of speed of one step by the running resistance at the state's speed.
template <class N>
[[gnu::always_inline]] inline N ResistanceLoss(const TRunStateOf<N>& s, int bearingType) {
  return RunningResistance(s, bearingType) / s.EffectiveMass * s.TimeStep;
}

// The loss of speed of one step on the gradient `gradient` (‰): the weight of the static mass
// `mass` (t) along the track accelerates the mass with its rotating allowance, which only adds
// inertia (kN / t = m/s²).
template <class N>
[[gnu::always_inline]] inline N GradientLoss(N gradient, float mass, SingleOf<N> effectiveMass,
                                             SingleOf<N> timeStep) {
  return N(kGravity) * (gradient / 1000) * N(mass) / effectiveMass * timeStep;
}

// The gradient as the messages write it: as typed, with a minus sign for the hyphen.
inline std::string GradientText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  if (text.starts_with('-')) return "\u2212" + std::string(text.substr(1));
  return std::string(text);
}

}  // namespace tebus::brake_step
