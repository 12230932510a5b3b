#pragma once

// What the ETCS on-board unit makes of a train whose brake is declared by its braked-weight
// percentage λ: the "conversion model" of ERA's SUBSET-026-3 (3.13.3, with the tables of its
// appendix A.3.7 to A.3.9), which turns λ, the train's length, its brake position and its
// category into stepwise decelerations and equivalent brake build-up times, the safe deceleration
// the unit supervises with its correction factors, and the stop the model predicts.
//
// Plain C++ in double precision: nothing of the braking run enters here, the caller puts the
// model beside the run. Speeds are km/h where the model tabulates them, m/s where the stop is
// integrated; decelerations m/s², lengths m, gradients ‰ (positive uphill).

#include <optional>
#include <vector>

namespace tebus::etcs {

enum class TBrakePosition { P, G };
enum class TTrainCategory { Passenger, Freight };
// Which of the train's brakes a figure is of.
enum class TBrakeKind { Emergency, Service };

// What the model is valid for (SUBSET-026-3 3.13.3.2).
inline constexpr double kLowestLambda = 30;            // %
inline constexpr double kHighestLambda = 250;          // %
inline constexpr double kHighestSpeed = 200;           // km/h, the train's maximum speed
inline constexpr double kLongestPassengerTrain = 900;  // m
inline constexpr double kLongestFreightTrain = 1500;   // m

// The service brake's λ is limited to this (A.3.7: λ0 = min(λ, 135) for the service brake).
inline constexpr double kHighestServiceLambda = 135;

// The integrated correction factors' defaults (national values of SUBSET-026-3 A.3.2).
struct TCorrectionFactors {
  double Kv = 0.7;  // Kv_int: the speed-dependent share of the emergency deceleration
  double Kr = 0.9;  // Kr_int: the train-length-dependent share
  double Kt = 1.1;  // Kt_int: the factor on the emergency brake's build-up time
};

// The rotating-mass shares ETCS takes for the gradient when the train gives none (fixed values of
// SUBSET-026-3 A.3.1: M_rotating_max uphill, M_rotating_min downhill), %.
inline constexpr double kRotatingMassUphill = 15;
inline constexpr double kRotatingMassDownhill = 2;

struct TConversionInput {
  double Lambda = 0;  // %, the braked-weight percentage declared for the train
  double Length = 0;  // m
  TBrakePosition Position = TBrakePosition::P;
  TTrainCategory Category = TTrainCategory::Passenger;
  double MaxSpeed = 0;  // km/h, the train's maximum speed
};

// Why the model may not be used for a train.
enum class TInvalidity {
  LambdaTooLow,
  LambdaTooHigh,
  SpeedTooHigh,
  TrainTooLong,
  PassengerTrainInG,  // the model has no build-up time for a passenger train in G
};

// Where the model is not valid for `input`, in the order of TInvalidity; empty when it is.
std::vector<TInvalidity> Invalidities(const TConversionInput& input);

// One deceleration of the model: the speeds from `From` (exclusive, 0 inclusive for the first
// step) up to `To` (inclusive; infinity for the last step), km/h.
struct TDecelerationStep {
  double From = 0;
  double To = 0;
  double Deceleration = 0;  // m/s²
};

// λ0, the λ a brake's deceleration is taken from (A.3.7): λ for the emergency brake, at most
// kHighestServiceLambda for the service brake.
double ModelLambda(double lambda, TBrakeKind brake);

// V_lim = 16,85 · λ0^0,428 km/h (A.3.7): up to it the deceleration is AD_0.
double LimitSpeed(double lambda0);

// The basic deceleration of λ0 as steps from 0 km/h up (A.3.7): AD_0 = 0,0075·λ0 + 0,076 up to
// V_lim, then AD_n of each range of the table whose upper bound exceeds V_lim, from the higher
// of V_lim and the range's lower bound.
std::vector<TDecelerationStep> BasicDeceleration(double lambda0);

// The deceleration of `steps` at `speed` (km/h): of the step with From < speed <= To (the first
// step at 0 km/h).
double DecelerationAt(const std::vector<TDecelerationStep>& steps, double speed);

// T_brake_basic = a + b·(L/100) + c·(L/100)², s (A.3.8), of a train `length` m long. The train
// must be one the model is valid for.
double BasicBuildUpTime(TBrakeKind brake, TBrakePosition position, TTrainCategory category,
                        double length);

// The equivalent build-up times of a brake (A.3.9): to a target speed of 0 T_cm0 =
// T_brake_basic, to a target speed above 0 T_cmt = (1 + Ct)·T_brake_basic, Ct 0,20 in P, 0,16 in
// G.
struct TBuildUpTimes {
  double ToStandstill = 0;   // T_cm0, s
  double ToTargetSpeed = 0;  // T_cmt, s
};
TBuildUpTimes BuildUpTimes(TBrakeKind brake, TBrakePosition position, TTrainCategory category,
                           double length);

// The model of one train: what the on-board unit supervises it with.
struct TConversionModel {
  std::vector<TInvalidity> Invalid;          // empty: valid, and every figure below is given
  double EmergencyLimitSpeed = 0;            // V_lim of λ0 = λ, km/h
  double ServiceLimitSpeed = 0;              // V_lim of λ0 = min(λ, 135), km/h
  std::vector<TDecelerationStep> Emergency;  // A_brake_emergency
  std::vector<TDecelerationStep> Service;    // A_brake_service
  std::vector<TDecelerationStep> Safe;       // A_brake_safe
  TBuildUpTimes EmergencyTimes;              // T_brake_emergency
  TBuildUpTimes ServiceTimes;                // T_brake_service
  double SafeBuildUpTime = 0;                // T_be, s
};

// The conversion model of `input` with the correction factors `factors`. Outside the model's
// validity only `Invalid` is filled: the model is not used, and nothing is computed from it.
TConversionModel ConvertBrakePercentage(const TConversionInput& input,
                                        const TCorrectionFactors& factors = {});

// A_brake_safe(V) = Kv_int · Kr_int · A_brake_emergency(V), step by step (SUBSET-026-3
// 3.13.6.2.1).
std::vector<TDecelerationStep> SafeDeceleration(const std::vector<TDecelerationStep>& emergency,
                                                const TCorrectionFactors& factors);

// A_gradient = g · grad / (1000 + 10 · M_rotating), m/s², positive where the gradient helps the
// brake (uphill) (SUBSET-026-3 3.13.4): M_rotating the train's own share in % when it gives one,
// otherwise kRotatingMassUphill uphill and kRotatingMassDownhill downhill.
double GradientDeceleration(double gradient, std::optional<double> rotatingMassPercent = {});

// The gradient along the line: each segment holds from its start (m from the braking start) to
// the next one's; the first also behind it.
struct TGradientSegment {
  double Start = 0;     // m
  double Gradient = 0;  // ‰
};

// The gradient that counts with the train's front at `front` (m): the lowest under the train,
// over the `length` m behind the front (SUBSET-026-3 3.13.4). Level without segments.
double GradientUnderTrain(const std::vector<TGradientSegment>& line, double front, double length);

struct TCurvePoint {
  double Distance = 0;  // m from the braking start
  double Speed = 0;     // km/h
};

// The stop the model predicts from `initialSpeed` (km/h): the speed held for the equivalent
// build-up time `buildUpTime` (s), then the deceleration of `steps` at each speed plus the
// gradient's (GradientDeceleration of the lowest gradient under the train) at each place, to
// standstill. `Distance` is none when the brake does not stop the train on that line (a descent
// the deceleration cannot hold); `Points` then end where that became certain.
struct TStoppingCurve {
  std::vector<TCurvePoint> Points;  // from the braking start, the distance growing
  std::optional<double> Distance;   // m, at standstill
};
TStoppingCurve StoppingCurve(const std::vector<TDecelerationStep>& steps, double buildUpTime,
                             double initialSpeed, const std::vector<TGradientSegment>& line,
                             double length, std::optional<double> rotatingMassPercent = {});

}  // namespace tebus::etcs
