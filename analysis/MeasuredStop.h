#pragma once

// A recorded stop evaluated as the assessment evaluates a simulated one (core/Assessment): the
// braking start, v0, the stopping distance and time, the delay ta and filling time tf of the
// brake cylinder, te = ta + tf / 2 and ae = v0² / (2 (s − v0·te)) of EN 14531-1, and λ of
// UIC 544-1 from the distance corrected to level track and to a nominal speed.
//
// A record is noisy where the run's state is exact, so where the assessment reads "the first
// step with cylinder pressure above 0", a record is read from where its signal has clearly moved
// (RiseOnset): the same instant to within the record's sampling, without taking noise for a
// rise.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/MeasuredRecord.h"

namespace tebus::analysis {

// The braking start is the instant the brake pipe starts to fall: the pipe has fallen by this
// much below its level before the fall (the mean of the samples up to kLevelMargin before the
// first sample that far below the record's first)...
inline constexpr double kPipeFall = 0.1;  // bar
// ...and the fall is traced back to that level along a parabola fitted to the samples from there
// to the first kPipeFallFurther below it (RiseOnset).
inline constexpr double kPipeFallFurther = 1.0;  // bar
inline constexpr double kLevelMargin = 0.1;      // s
// The cylinder's rise is found the same way: kCylinderRise above its level at the braking start,
// traced back along the parabola to kCylinderRiseFurther.
inline constexpr double kCylinderRise = 0.1;         // bar
inline constexpr double kCylinderRiseFurther = 0.6;  // bar
// The vehicle stands from the first sample at or below this speed; the last metre per second is
// traced to 0 along the speed's fall over the samples before it.
inline constexpr double kStandstillSpeed = 0.5;  // km/h
// v0 is the mean speed of the samples over this time up to the braking start: before the brake
// acts the speed barely changes, and a mean takes out the noise of one sample.
inline constexpr double kInitialSpeedWindow = 0.5;  // s
// A record of a series farther than this from the series' mean is flagged.
inline constexpr double kOutlierShare = 0.15;

enum class TStartRule {
  PipeFall,     // the brake pipe's fall
  Given,        // --start TIME
  FirstSample,  // no pipe channel, or the pipe never falls
};

// What the evaluation needs besides the record.
struct TEvaluationOptions {
  std::optional<double> start;         // s, of the record's clock: the braking start, given
  std::optional<double> nominalSpeed;  // km/h: the distance corrected to it
  std::optional<double> gradient;      // ‰, positive uphill: the distance corrected to level
  // Mass / EffectiveMass of the vehicle (the share of g·i/1000 that decelerates it), as the
  // assessment takes a gradient; 1 without a vehicle.
  double gradientShare = 1;
};

struct TStopEvaluation {
  std::string name;
  TStartRule startRule = TStartRule::FirstSample;
  double startTime = 0;                     // s, on the record's clock
  double stopTime = 0;                      // s, on the record's clock
  double initialSpeed = 0;                  // v0, km/h
  double distance = 0;                      // s, m: braking start to standstill
  bool distanceIntegrated = false;          // from the speed (no distance channel)
  double time = 0;                          // s: braking start to standstill
  bool stopped = false;                     // the speed fell to kStandstillSpeed within the record
  std::optional<double> delay;              // ta, s
  std::optional<double> fillingTime;        // tf, s
  std::optional<double> responseTime;       // te, s
  std::optional<double> deceleration;       // ae, m/s²
  std::optional<double> meanDeceleration;   // v0² / (2 s), m/s²
  std::optional<double> highestCylinder;    // bar
  std::optional<double> levelDistance;      // m, with --gradient: on level track
  std::optional<double> correctedDistance;  // m: to level track and the nominal speed
  double correctedSpeed = 0;                // km/h: the nominal speed, else v0
  std::optional<double> lambdaVehicle;      // %, from the corrected distance
  std::optional<double> lambdaTrain;        // %
  // Set by SeriesOf: farther than kOutlierShare from the series' mean corrected distance.
  bool outlier = false;
};

// The evaluation of one record. Raises ERecordError naming the record when it cannot be
// evaluated: a --start outside the record, a record that does not move at the start.
TStopEvaluation EvaluateStop(const TMeasuredRecord& record, const TEvaluationOptions& options);

// The time at which a signal leaves `level` in `direction` (+1 rising, −1 falling), from the
// sample `from` on: the samples from the first `threshold` beyond the level to the first
// `further` beyond it are fitted by least squares with a parabola (a line for fewer than four),
// traced back to the level; no earlier than `earliest`, no later than that first sample. None
// when the signal never gets `threshold` beyond the level.
std::optional<double> RiseOnset(std::span<const double> times, std::span<const double> values,
                                std::size_t from, double level, int direction, double threshold,
                                double further, double earliest);

// The equivalent-time correction to a nominal speed: the stop keeps its te, and the distance
// braked after te scales with the square of the speed,
//   s_n = v_n·te + (s_m − v_m·te)·(v_n / v_m)²
// (speeds in km/h, converted here).
double NominalDistance(double distance, double speed, double responseTime, double nominalSpeed);

// The corrected distances of several records at one nominal speed.
struct TSeriesSummary {
  std::size_t count = 0;
  double mean = 0;     // m
  double spread = 0;   // m, the sample standard deviation (0 for one record)
  double lowest = 0;   // m
  double highest = 0;  // m
};

// Their mean and spread; marks each record farther than kOutlierShare from the mean. None
// without a corrected distance.
std::optional<TSeriesSummary> SeriesOf(std::vector<TStopEvaluation>& stops);

}  // namespace tebus::analysis
