#include "core/EtcsConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tebus::etcs {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// g of the gradient's deceleration, m/s² (SUBSET-026-3 3.13.4).
constexpr double kGravity = 9.81;

// One speed range of the basic deceleration above V_lim: AD_n = a3·λ0³ + a2·λ0² + a1·λ0 + a0
// (SUBSET-026-3 A.3.7).
struct TSpeedRange {
  double From;  // km/h, the range's lower bound (V_lim where that is higher)
  double To;    // km/h
  double A3, A2, A1, A0;
};

constexpr std::array<TSpeedRange, 5> kSpeedRanges = {{
    {0, 100, -6.30e-7, 6.10e-5, 4.72e-3, 0.0663},
    {100, 120, 2.73e-7, -4.54e-6, 5.14e-3, 0.1300},
    {120, 150, 5.58e-8, -6.76e-6, 5.81e-3, 0.0479},
    {150, 180, 3.00e-8, -3.85e-6, 5.52e-3, 0.0480},
    {180, kInfinity, 3.23e-9, 1.66e-6, 5.06e-3, 0.0559},
}};

// One row of the build-up time's table (SUBSET-026-3 A.3.8): T_brake_basic = a + b·(L/100) +
// c·(L/100)², L the train's length or at least 400 m where the row says so.
struct TBuildUpRow {
  double A, B, C;
};

struct TBuildUpCase {
  bool AtLeast400;       // L is taken as max(400 m, L)
  TBuildUpRow UpTo900;   // L <= 900 m
  TBuildUpRow UpTo1500;  // 900 m < L <= 1500 m (freight trains only)
};

constexpr TBuildUpCase kEmergencyPassengerP{true, {2.30, 0, 0.17}, {2.30, 0, 0.17}};
constexpr TBuildUpCase kEmergencyFreightP{true, {2.30, 0, 0.17}, {-0.40, 1.60, 0.03}};
constexpr TBuildUpCase kEmergencyFreightG{false, {12.00, 0, 0.05}, {-0.40, 1.60, 0.03}};
constexpr TBuildUpCase kServicePassengerP{false, {3.00, 1.50, 0.10}, {3.00, 1.50, 0.10}};
constexpr TBuildUpCase kServiceFreightP{false, {3.00, 2.77, 0}, {10.50, 0.32, 0.18}};
constexpr TBuildUpCase kServiceFreightG{true, {3.00, 2.77, 0}, {10.50, 0.32, 0.18}};

// Ct of T_cmt = (1 + Ct)·T_brake_basic (SUBSET-026-3 A.3.9).
constexpr double kCtP = 0.20;
constexpr double kCtG = 0.16;

const TBuildUpCase& BuildUpCase(TBrakeKind brake, TBrakePosition position,
                                TTrainCategory category) {
  const bool passenger = category == TTrainCategory::Passenger;
  // A passenger train in G has no row; Invalidities refuses it before.
  if (brake == TBrakeKind::Emergency) {
    if (position == TBrakePosition::G) return kEmergencyFreightG;
    return passenger ? kEmergencyPassengerP : kEmergencyFreightP;
  }
  if (position == TBrakePosition::G) return kServiceFreightG;
  return passenger ? kServicePassengerP : kServiceFreightP;
}

}  // namespace

std::vector<TInvalidity> Invalidities(const TConversionInput& input) {
  // SUBSET-026-3 3.13.3.2: λ from 30 to 250 %, a maximum speed up to 200 km/h, a length up to
  // 900 m (passenger trains) or 1500 m (freight trains); the build-up times are given for
  // passenger trains in P and freight trains in P and G (A.3.8).
  std::vector<TInvalidity> invalid;
  if (!(input.Lambda >= kLowestLambda)) invalid.push_back(TInvalidity::LambdaTooLow);
  if (!(input.Lambda <= kHighestLambda)) invalid.push_back(TInvalidity::LambdaTooHigh);
  if (!(input.MaxSpeed <= kHighestSpeed)) invalid.push_back(TInvalidity::SpeedTooHigh);
  const double longest =
      input.Category == TTrainCategory::Passenger ? kLongestPassengerTrain : kLongestFreightTrain;
  if (!(input.Length <= longest)) invalid.push_back(TInvalidity::TrainTooLong);
  if (input.Category == TTrainCategory::Passenger && input.Position == TBrakePosition::G) {
    invalid.push_back(TInvalidity::PassengerTrainInG);
  }
  return invalid;
}

double ModelLambda(double lambda, TBrakeKind brake) {
  // SUBSET-026-3 A.3.7: λ0 = λ (emergency brake), λ0 = min(λ, 135) (service brake).
  return brake == TBrakeKind::Service ? std::min(lambda, kHighestServiceLambda) : lambda;
}

double LimitSpeed(double lambda0) {
  // SUBSET-026-3 A.3.7: V_lim = 16,85 · λ0^0,428 km/h.
  return 16.85 * std::pow(lambda0, 0.428);
}

std::vector<TDecelerationStep> BasicDeceleration(double lambda0) {
  const double limit = LimitSpeed(lambda0);
  // SUBSET-026-3 A.3.7: AD_0 = 0,0075·λ0 + 0,076 m/s² for 0 <= V <= V_lim.
  std::vector<TDecelerationStep> steps{{0, limit, 0.0075 * lambda0 + 0.076}};
  // Above V_lim, AD_n of each range whose upper bound exceeds V_lim, from max(V_lim, lower bound).
  for (const TSpeedRange& range : kSpeedRanges) {
    if (!(range.To > limit)) continue;
    const double l = lambda0;
    const double deceleration = range.A3 * l * l * l + range.A2 * l * l + range.A1 * l + range.A0;
    steps.push_back({std::max(limit, range.From), range.To, deceleration});
  }
  return steps;
}

double DecelerationAt(const std::vector<TDecelerationStep>& steps, double speed) {
  for (const TDecelerationStep& step : steps) {
    if (speed <= step.To) return step.Deceleration;
  }
  return steps.empty() ? 0 : steps.back().Deceleration;
}

double BasicBuildUpTime(TBrakeKind brake, TBrakePosition position, TTrainCategory category,
                        double length) {
  // SUBSET-026-3 A.3.8: T_brake_basic = a + b·(L/100) + c·(L/100)².
  const TBuildUpCase& row = BuildUpCase(brake, position, category);
  const TBuildUpRow& terms = length <= kLongestPassengerTrain ? row.UpTo900 : row.UpTo1500;
  const double l = (row.AtLeast400 ? std::max(400.0, length) : length) / 100;
  return terms.A + terms.B * l + terms.C * l * l;
}

TBuildUpTimes BuildUpTimes(TBrakeKind brake, TBrakePosition position, TTrainCategory category,
                           double length) {
  // SUBSET-026-3 A.3.9: T_cm0 = T_brake_basic, T_cmt = (1 + Ct)·T_brake_basic.
  const double basic = BasicBuildUpTime(brake, position, category, length);
  const double ct = position == TBrakePosition::P ? kCtP : kCtG;
  return {basic, (1 + ct) * basic};
}

std::vector<TDecelerationStep> SafeDeceleration(const std::vector<TDecelerationStep>& emergency,
                                                const TCorrectionFactors& factors) {
  // SUBSET-026-3 3.13.6.2.1: A_brake_safe(V) = Kv_int · Kr_int · A_brake_emergency(V).
  std::vector<TDecelerationStep> safe = emergency;
  for (TDecelerationStep& step : safe) step.Deceleration *= factors.Kv * factors.Kr;
  return safe;
}

TConversionModel ConvertBrakePercentage(const TConversionInput& input,
                                        const TCorrectionFactors& factors) {
  TConversionModel model;
  model.Invalid = Invalidities(input);
  if (!model.Invalid.empty()) return model;
  const double emergencyLambda = ModelLambda(input.Lambda, TBrakeKind::Emergency);
  const double serviceLambda = ModelLambda(input.Lambda, TBrakeKind::Service);
  model.EmergencyLimitSpeed = LimitSpeed(emergencyLambda);
  model.ServiceLimitSpeed = LimitSpeed(serviceLambda);
  model.Emergency = BasicDeceleration(emergencyLambda);
  model.Service = BasicDeceleration(serviceLambda);
  model.Safe = SafeDeceleration(model.Emergency, factors);
  model.EmergencyTimes =
      BuildUpTimes(TBrakeKind::Emergency, input.Position, input.Category, input.Length);
  model.ServiceTimes =
      BuildUpTimes(TBrakeKind::Service, input.Position, input.Category, input.Length);
  // SUBSET-026-3 3.13.9.3.2: T_be = Kt_int · T_brake_emergency (the stop to standstill: T_cm0).
  model.SafeBuildUpTime = factors.Kt * model.EmergencyTimes.ToStandstill;
  return model;
}

double GradientDeceleration(double gradient, std::optional<double> rotatingMassPercent) {
  // SUBSET-026-3 3.13.4: A_gradient = g · grad / (1000 + 10 · M_rotating), M_rotating the
  // nominal rotating mass in % or, without one, M_rotating_max uphill and M_rotating_min
  // downhill (A.3.1), whichever helps the brake less.
  const double rotating = rotatingMassPercent
                              ? *rotatingMassPercent
                              : (gradient >= 0 ? kRotatingMassUphill : kRotatingMassDownhill);
  return kGravity * gradient / (1000 + 10 * rotating);
}

double GradientUnderTrain(const std::vector<TGradientSegment>& line, double front, double length) {
  // SUBSET-026-3 3.13.4: the lowest gradient between the train's front and its rear.
  if (line.empty()) return 0;
  const double rear = front - length;
  double lowest = kInfinity;
  for (size_t i = 0; i < line.size(); ++i) {
    const double end = i + 1 < line.size() ? line[i + 1].Start : kInfinity;
    const double start = i == 0 ? -kInfinity : line[i].Start;
    // The segment [start, end) holds some of [rear, front].
    if (start <= front && end > rear) lowest = std::min(lowest, line[i].Gradient);
  }
  return lowest;
}

namespace {

// The places where the lowest gradient under a train `length` m long can change: where a
// segment's start reaches the front or its end leaves the rear.
std::vector<double> GradientChanges(const std::vector<TGradientSegment>& line, double length) {
  std::vector<double> changes;
  for (size_t i = 1; i < line.size(); ++i) {
    changes.push_back(line[i].Start);
    changes.push_back(line[i].Start + length);
  }
  std::sort(changes.begin(), changes.end());
  return changes;
}

// (km/h)² per (m/s)²: the stop's speeds are km/h, so that a speed set to a step's bound is that
// bound exactly and the next step is found by comparing the two.
constexpr double kSquared = 3.6 * 3.6;

// The speed (km/h) after `distance` m from `speed` at the constant deceleration `a`, on
// v² = v0² − 2·a·s.
double SpeedAfter(double speed, double a, double distance) {
  return std::sqrt(std::max(0.0, speed * speed - 2 * a * kSquared * distance));
}

// The distance (m) from `speed` to `bound` (km/h) at the constant deceleration `a` (negative:
// an acceleration).
double DistanceTo(double speed, double bound, double a) {
  return (speed * speed - bound * bound) / (2 * a * kSquared);
}

// Points from (s0, speed) to s1 at the constant deceleration `a`, evenly spaced in speed, so that
// the curve is drawn as the parabola it is, also where it falls steeply to standstill.
void AddStretch(std::vector<TCurvePoint>& points, double s0, double speed, double s1, double a) {
  constexpr int kPointsPerStretch = 24;
  const double end = SpeedAfter(speed, a, s1 - s0);
  if (a == 0 || end == speed) {
    points.push_back({s1, end});
    return;
  }
  for (int i = 1; i < kPointsPerStretch; ++i) {
    const double v = speed + (end - speed) * i / kPointsPerStretch;
    points.push_back({s0 + DistanceTo(speed, v, a), v});
  }
  points.push_back({s1, end});
}

}  // namespace

TStoppingCurve StoppingCurve(const std::vector<TDecelerationStep>& steps, double buildUpTime,
                             double initialSpeed, const std::vector<TGradientSegment>& line,
                             double length, std::optional<double> rotatingMassPercent) {
  TStoppingCurve curve;
  double speed = initialSpeed;  // km/h
  // The equivalent build-up time: the speed held, no deceleration yet.
  double s = speed / 3.6 * buildUpTime;
  curve.Points.push_back({0, speed});
  curve.Points.push_back({s, speed});
  if (steps.empty()) return curve;
  const std::vector<double> changes = GradientChanges(line, length);
  // Each stretch ends where the speed reaches a step's bound or the gradient under the train
  // changes, so the deceleration is constant on it. A bound on the stretches keeps a
  // pathological line finite.
  for (int stretch = 0; stretch < 100000 && speed > 0; ++stretch) {
    const auto later = std::upper_bound(changes.begin(), changes.end(), s);
    const double next = later == changes.end() ? kInfinity : *later;
    const double gradient =
        GradientDeceleration(GradientUnderTrain(line, s, length), rotatingMassPercent);
    // The step the speed falls in: From < V <= To (the first from 0 km/h).
    auto falling = std::find_if(steps.begin(), steps.end(),
                                [&](const TDecelerationStep& each) { return speed <= each.To; });
    if (falling == steps.end()) --falling;
    const double a = falling->Deceleration + gradient;
    if (a > 0) {
      const double bound = falling == steps.begin() ? 0 : falling->From;
      const double reach = s + DistanceTo(speed, bound, a);
      const double end = std::min(reach, next);
      AddStretch(curve.Points, s, speed, end, a);
      speed = end == reach ? bound : SpeedAfter(speed, a, end - s);
      s = end;
      continue;
    }
    // The brake does not hold the gradient: without a change of gradient ahead the train never
    // stops.
    if (next == kInfinity) return curve;
    // The step the speed rises in: From <= V < To. Decelerating there, the speed stays on the
    // bound between the two steps up to the next change of gradient.
    auto rising = falling;
    if (speed >= falling->To && falling + 1 != steps.end()) ++rising;
    const double rise = std::min(0.0, rising->Deceleration + gradient);
    const double reach =
        rise < 0 && rising->To < kInfinity ? s + DistanceTo(speed, rising->To, rise) : kInfinity;
    const double end = std::min(reach, next);
    AddStretch(curve.Points, s, speed, end, rise);
    speed = end == reach ? rising->To : SpeedAfter(speed, rise, end - s);
    s = end;
  }
  if (speed > 0) return curve;
  curve.Points.back().Speed = 0;
  curve.Distance = s;
  return curve;
}

}  // namespace tebus::etcs
