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
  std::optional<std::size_t> first, second;
  for (std::size_t i = from; i < values.size(); ++i) {
    const double beyond = direction * (values[i] - level);
    if (!first && beyond >= threshold) first = i;
    if (beyond >= further) {
      second = i;
      break;
    }
  }
  if (!first) return std::nullopt;
  const double t1 = times[*first];
  // The signal's slope between the two: where it crossed `threshold` it is traced back along it.
  std::optional<double> onset;
  if (second && *second > *first) {
    const double slope = (values[*second] - values[*first]) / (times[*second] - times[*first]);
    if (direction * slope > 0) onset = t1 - (values[*first] - level) / slope;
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
    if (const std::optional<double> fall = RiseOnset(times, pipe, 0, pipe.front(), -1, kPipeFall,
                                                     kPipeFallFurther, times.front())) {
      stop.startRule = TStartRule::PipeFall;
      stop.startTime = *fall;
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
    stop.distance = end - At(times, distances, stop.startTime);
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
