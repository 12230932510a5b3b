#include "analysis/MeasuredStop.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/Assessment.h"
#include "core/DecimalText.h"

namespace tebus::analysis {

namespace {

constexpr double kMetresPerSecondPerKilometrePerHour = 1 / 3.6;

std::vector<double> Channel(const TMeasuredRecord& record, double TMeasuredSample::*member) {
  std::vector<double> values;
  values.reserve(record.samples.size());
  for (const TMeasuredSample& sample : record.samples) values.push_back(sample.*member);
  return values;
}

// The value of a channel at `time`, linear between samples, the end samples' value beyond them.
double At(std::span<const double> times, std::span<const double> values, double time) {
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  const auto after = std::upper_bound(times.begin(), times.end(), time) - times.begin();
  const auto before = after - 1;
  const double share = (time - times[before]) / (times[after] - times[before]);
  return values[before] + share * (values[after] - values[before]);
}

// The first sample at or after `time`.
std::size_t SampleFrom(std::span<const double> times, double time) {
  return static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), time) -
                                  times.begin());
}

}  // namespace

std::optional<double> RiseOnset(std::span<const double> times, std::span<const double> values,
                                std::size_t from, double level, int direction, double threshold,
                                double further, double earliest) {
  std::optional<std::size_t> first, fitFrom;
  std::size_t last = 0;
  for (std::size_t i = from; i < values.size(); ++i) {
    const double beyond = direction * (values[i] - level);
    // The fit starts at half the threshold, so that the sample noise carried first beyond the
    // threshold does not pull the curve towards it.
    if (!fitFrom && beyond >= threshold / 2) fitFrom = i;
    if (fitFrom && beyond < threshold / 2 && !first) fitFrom.reset();
    if (!first && beyond >= threshold) first = i;
    if (first) last = i;
    if (beyond >= further) break;
  }
  if (!first) return std::nullopt;
  const double t1 = times[*first];
  if (fitFrom && *fitFrom < *first) first = fitFrom;
  // The samples from the first beyond `threshold` to the first beyond `further`, fitted by least
  // squares with a parabola in τ = t − t1 (a line for fewer than four samples): the signal's own
  // bend is followed, and the noise of one sample is averaged out. Its crossing of the level
  // nearest before t1 is the onset.
  std::optional<double> onset;
  const std::size_t count = last - *first + 1;
  if (count >= 2) {
    const bool bent = count >= 4;
    // Normal equations of v = a + b·τ + c·τ², τ in s.
    double s[5] = {0, 0, 0, 0, 0}, r[3] = {0, 0, 0};
    for (std::size_t i = *first; i <= last; ++i) {
      const double tau = times[i] - t1;
      double power = 1;
      for (int k = 0; k < 5; ++k) {
        s[k] += power;
        if (k < 3) r[k] += power * (values[i] - level);
        power *= tau;
      }
    }
    double a = 0, b = 0, c = 0;
    if (bent) {
      // Cramer's rule on the 3×3 system.
      const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
      const auto det = [](const double x[3][3]) {
        return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) -
               x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
               x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
      };
      const double d = det(m);
      if (d != 0) {
        double ma[3][3], mb[3][3], mc[3][3];
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) ma[i][j] = mb[i][j] = mc[i][j] = m[i][j];
          ma[i][0] = r[i];
          mb[i][1] = r[i];
          mc[i][2] = r[i];
        }
        a = det(ma) / d;
        b = det(mb) / d;
        c = det(mc) / d;
      }
    }
    if (!bent || c == 0) {
      const double d = s[0] * s[2] - s[1] * s[1];
      if (d != 0) {
        a = (r[0] * s[2] - r[1] * s[1]) / d;
        b = (s[0] * r[1] - s[1] * r[0]) / d;
        c = 0;
      }
    }
    // a + b·τ + c·τ² = 0, the root nearest below τ = 0 where the signal moves away from the level.
    if (c == 0) {
      if (direction * b > 0) onset = t1 - a / b;
    } else {
      const double discriminant = b * b - 4 * a * c;
      if (discriminant >= 0) {
        // The roots without cancellation (a bend near 0 would leave -b + √… to rounding):
        // q = −(b + sign(b)·√(b² − 4ac)) / 2, the roots q / c and a / q.
        const double q = -(b + std::copysign(std::sqrt(discriminant), b)) / 2;
        std::vector<double> roots;
        if (q != 0) roots = {q / c, a / q};
        for (const double tau : roots) {
          const double slope = b + 2 * c * tau;
          if (direction * slope > 0 && (!onset || std::abs(tau) < std::abs(*onset - t1))) {
            onset = t1 + tau;
          }
        }
      }
    }
  } else if (*first > from) {
    const double slope = (values[*first] - values[*first - 1]) / (t1 - times[*first - 1]);
    if (direction * slope > 0) onset = t1 - (values[*first] - level) / slope;
  }
  return std::clamp(onset.value_or(t1), std::min(earliest, t1), t1);
}

double NominalDistance(double distance, double speed, double responseTime, double nominalSpeed) {
  const double vm = speed * kMetresPerSecondPerKilometrePerHour;
  const double vn = nominalSpeed * kMetresPerSecondPerKilometrePerHour;
  return vn * responseTime + (distance - vm * responseTime) * (vn / vm) * (vn / vm);
}

TStopEvaluation EvaluateStop(const TMeasuredRecord& record, const TEvaluationOptions& options) {
  TStopEvaluation stop;
  stop.name = record.name;
  const std::vector<double> times = Channel(record, &TMeasuredSample::time);
  const std::vector<double> speeds = Channel(record, &TMeasuredSample::speed);

  // The braking start.
  stop.startTime = times.front();
  if (options.start) {
    if (*options.start < times.front() || *options.start >= times.back()) {
      throw ERecordError(record.name, 0,
                         "--start " + FormatGeneral(*options.start, ".") +
                             " s lies outside the record (" + FormatGeneral(times.front(), ".") +
                             " to " + FormatGeneral(times.back(), ".") + " s)");
    }
    stop.startRule = TStartRule::Given;
    stop.startTime = *options.start;
  } else if (record.has(TChannel::Pipe)) {
    const std::vector<double> pipe = Channel(record, &TMeasuredSample::pipe);
    if (const std::optional<double> first =
            RiseOnset(times, pipe, 0, pipe.front(), -1, kPipeFall, kPipeFall, times.front())) {
      // The pipe's level before the fall: the mean of its samples up to kLevelMargin before the
      // first one clearly below the record's first.
      double sum = 0;
      int count = 0;
      for (std::size_t i = 0; i < times.size() && times[i] <= *first - kLevelMargin; ++i) {
        sum += pipe[i];
        ++count;
      }
      const double level = count > 0 ? sum / count : pipe.front();
      if (const std::optional<double> fall =
              RiseOnset(times, pipe, 0, level, -1, kPipeFall, kPipeFallFurther, times.front())) {
        stop.startRule = TStartRule::PipeFall;
        stop.startTime = *fall;
      }
    }
  }
  const std::size_t startSample = SampleFrom(times, stop.startTime);

  // v0: the mean speed of the samples over the window up to the start, or the speed at the
  // start where no sample lies before it.
  double sum = 0;
  int count = 0;
  for (std::size_t i = 0; i < times.size() && times[i] <= stop.startTime; ++i) {
    if (times[i] >= stop.startTime - kInitialSpeedWindow) {
      sum += speeds[i];
      ++count;
    }
  }
  stop.initialSpeed = count > 0 ? sum / count : At(times, speeds, stop.startTime);
  if (!(stop.initialSpeed > kStandstillSpeed)) {
    throw ERecordError(record.name, record.lines[startSample],
                       "the vehicle does not move at the braking start (" +
                           FormatGeneral(stop.initialSpeed, ".") + " km/h)");
  }

  // Standstill: the first sample at or below kStandstillSpeed; the speed's fall over the samples
  // from the last one at four times that speed gives the moment it reached 0.
  std::size_t standstill = times.size() - 1;
  for (std::size_t i = startSample; i < times.size(); ++i) {
    if (speeds[i] <= kStandstillSpeed) {
      standstill = i;
      stop.stopped = true;
      break;
    }
  }
  stop.stopTime = times[standstill];
  if (stop.stopped && speeds[standstill] > 0) {
    std::size_t before = standstill;
    while (before > startSample && speeds[before] < 4 * kStandstillSpeed) --before;
    if (before < standstill) {
      const double slope =
          (speeds[before] - speeds[standstill]) / (times[standstill] - times[before]);
      if (slope > 0) stop.stopTime += speeds[standstill] / slope;
    }
  }
  stop.time = stop.stopTime - stop.startTime;

  // The distance: the distance channel from the start to the mean of the samples from standstill
  // to the end of the record (the vehicle stands; their mean takes out the noise), or the speed
  // integrated by trapezoids from the start to standstill.
  if (record.has(TChannel::Distance)) {
    const std::vector<double> distances = Channel(record, &TMeasuredSample::distance);
    double end = distances[standstill];
    if (stop.stopped) {
      end = std::accumulate(distances.begin() + static_cast<std::ptrdiff_t>(standstill),
                            distances.end(), 0.0) /
            static_cast<double>(distances.size() - standstill);
    }
    // Where the vehicle was at the start: before the brake acts it runs at a steady speed, so
    // a line through the samples of the window up to the start takes out their noise.
    double startDistance = At(times, distances, stop.startTime);
    double n = 0, st = 0, ss = 0, stt = 0, sts = 0;
    for (std::size_t i = 0; i < times.size() && times[i] <= stop.startTime; ++i) {
      if (times[i] < stop.startTime - kInitialSpeedWindow) continue;
      const double tau = times[i] - stop.startTime;
      n += 1;
      st += tau;
      ss += distances[i];
      stt += tau * tau;
      sts += tau * distances[i];
    }
    if (n >= 3 && n * stt - st * st > 0) {
      const double slope = (n * sts - st * ss) / (n * stt - st * st);
      startDistance = (ss - slope * st) / n;
    }
    stop.distance = end - startDistance;
  } else {
    stop.distanceIntegrated = true;
    double distance = 0;
    double t = stop.startTime;
    double v = At(times, speeds, t);
    for (std::size_t i = startSample; i <= standstill; ++i) {
      if (times[i] <= t) continue;
      const double next = std::max(0.0, speeds[i]);
      distance += (times[i] - t) * (std::max(0.0, v) + next) / 2;
      t = times[i];
      v = next;
    }
    // From the last sample to standstill at the speed's fall.
    distance += std::max(0.0, stop.stopTime - t) * std::max(0.0, v) / 2;
    stop.distance = distance * kMetresPerSecondPerKilometrePerHour;
  }

  const double v0 = stop.initialSpeed * kMetresPerSecondPerKilometrePerHour;
  if (stop.distance > 0) stop.meanDeceleration = FiniteOrNone(v0 * v0 / (2 * stop.distance));

  // ta and tf of the brake cylinder, as the assessment defines them: to the cylinder's first
  // rise, and from there to kFilledShare of its highest pressure in the stop.
  if (record.has(TChannel::Cylinder)) {
    const std::vector<double> cylinder = Channel(record, &TMeasuredSample::cylinder);
    const double level = At(times, cylinder, stop.startTime);
    const auto first = cylinder.begin() + static_cast<std::ptrdiff_t>(startSample);
    const auto last = cylinder.begin() + static_cast<std::ptrdiff_t>(standstill) + 1;
    if (first < last) {
      stop.highestCylinder = *std::max_element(first, last);
      const std::optional<double> rise =
          RiseOnset(times, cylinder, startSample, level, +1, kCylinderRise, kCylinderRiseFurther,
                    stop.startTime);
      if (rise && *rise <= stop.stopTime) {
        stop.delay = *rise - stop.startTime;
        // The crossing of the filled share, between the samples on either side of it.
        const double filled = kFilledShare * *stop.highestCylinder;
        for (std::size_t i = SampleFrom(times, *rise); i <= standstill; ++i) {
          if (cylinder[i] >= filled) {
            double at = times[i];
            if (i > 0 && cylinder[i - 1] < filled && times[i - 1] >= *rise) {
              at = times[i - 1] + (filled - cylinder[i - 1]) / (cylinder[i] - cylinder[i - 1]) *
                                      (times[i] - times[i - 1]);
            }
            stop.fillingTime = at - *rise;
            break;
          }
        }
      }
    }
  }
  if (stop.delay && stop.fillingTime) {
    stop.responseTime = EquivalentResponseTime(*stop.delay, *stop.fillingTime);
    stop.deceleration = EquivalentDeceleration(v0, stop.distance, *stop.responseTime);
  }

  // Corrections: to level track (as the assessment takes a gradient), then to the nominal speed.
  std::optional<double> corrected = stop.distance;
  if (options.gradient && *options.gradient != 0) {
    corrected.reset();
    if (stop.responseTime && stop.deceleration) {
      stop.levelDistance = LevelTrackDistance(v0, *stop.responseTime, *stop.deceleration,
                                              *options.gradient, options.gradientShare);
      corrected = stop.levelDistance;
    }
  }
  stop.correctedSpeed = stop.initialSpeed;
  if (options.nominalSpeed) {
    stop.correctedSpeed = *options.nominalSpeed;
    if (corrected && stop.responseTime) {
      corrected =
          NominalDistance(*corrected, stop.initialSpeed, *stop.responseTime, *options.nominalSpeed);
    } else {
      corrected.reset();
    }
  }
  stop.correctedDistance = corrected;
  if (corrected) {
    stop.lambdaVehicle =
        BrakedWeightPercentage(TBrakedWeightRelation::Vehicle, stop.correctedSpeed, *corrected);
    stop.lambdaTrain =
        BrakedWeightPercentage(TBrakedWeightRelation::Train, stop.correctedSpeed, *corrected);
  }
  return stop;
}

std::optional<TSeriesSummary> SeriesOf(std::vector<TStopEvaluation>& stops) {
  TSeriesSummary summary;
  double sum = 0;
  for (const TStopEvaluation& stop : stops) {
    if (!stop.correctedDistance) continue;
    const double s = *stop.correctedDistance;
    summary.lowest = summary.count == 0 ? s : std::min(summary.lowest, s);
    summary.highest = summary.count == 0 ? s : std::max(summary.highest, s);
    sum += s;
    ++summary.count;
  }
  if (summary.count == 0) return std::nullopt;
  summary.mean = sum / static_cast<double>(summary.count);
  double squares = 0;
  for (TStopEvaluation& stop : stops) {
    if (!stop.correctedDistance) continue;
    const double deviation = *stop.correctedDistance - summary.mean;
    squares += deviation * deviation;
    stop.outlier = std::abs(deviation) > kOutlierShare * summary.mean;
  }
  if (summary.count > 1)
    summary.spread = std::sqrt(squares / static_cast<double>(summary.count - 1));
  return summary;
}

}  // namespace tebus::analysis
