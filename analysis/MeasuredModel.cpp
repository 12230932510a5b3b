#include "analysis/MeasuredModel.h"

#include <algorithm>
#include <cmath>

#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/SampledHistory.h"
#include "core/Units.h"

namespace tebus::analysis {

namespace {

// Hands every state to the assessment and, when sampling, to the history.
class StopProbes : public TStepProbe {
 public:
  StopProbes(TAssessmentCollector& collector, SampledHistory* history)
      : collector_(collector), history_(history) {}
  void Record(const TStepRecord& record) override {
    collector_.Record(record);
    if (history_ != nullptr) history_->Record(record);
  }

 private:
  TAssessmentCollector& collector_;
  SampledHistory* history_;
};

TModelStop Simulate(FieldTable fields, double initialSpeed, std::optional<double> gradient,
                    bool sampled) {
  fields.WriteText(TTestSettings::TestSpeed, FormatGeneral(initialSpeed));
  fields.WriteFlag(TTestSettings::SpeedSweep, false);
  if (gradient) fields.WriteText(TTestSettings::Gradient, FormatGeneral(*gradient));
  TModelStop stop;
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  SampledHistory history(kModelSampleMilliseconds, [&stop](const TStepRecord& record) {
    stop.history.push_back(
        {.time = record.ElapsedTime,
         .speed = static_cast<double>(record.Speed) * kKilometresPerHourPerMetrePerSecond,
         .distance = record.Distance,
         .cylinder = record.CylinderPressure,
         .pipe = record.PipePressure});
  });
  StopProbes probes(collector, sampled ? &history : nullptr);
  TRunObserver nothing;
  TAssessingObserver observer(nothing, collector);
  try {
    // The stop's own copy of the fields: nothing else reaches it.
    RunBrakingTest(fields, observer, {.probe = &probes, .fieldsFixed = true});
  } catch (const Exception& error) {
    stop.error = error.message();
  }
  if (sampled) history.Finish();
  if (!collector.assessments().empty()) stop.test = collector.assessments().front();
  return stop;
}

}  // namespace

TModelStop SimulateStop(const FieldTable& vehicle, double initialSpeed,
                        std::optional<double> gradient) {
  return Simulate(vehicle, initialSpeed, gradient, true);
}

std::optional<double> SimulatedDistance(const FieldTable& vehicle, double initialSpeed,
                                        std::optional<double> gradient) {
  const TModelStop stop = Simulate(vehicle, initialSpeed, gradient, false);
  if (!stop.test) return std::nullopt;
  return stop.test->Result.Distance;
}

double ModelSpeedAt(const std::vector<TMeasuredSample>& history, double time) {
  if (history.empty() || time >= history.back().time) return 0;
  if (time <= history.front().time) return history.front().speed;
  const auto after =
      std::upper_bound(history.begin(), history.end(), time,
                       [](double t, const TMeasuredSample& sample) { return t < sample.time; });
  const auto before = after - 1;
  const double share = (time - before->time) / (after->time - before->time);
  return std::max(0.0, before->speed + share * (after->speed - before->speed));
}

TResiduals ResidualsOf(const TMeasuredRecord& record, const TStopEvaluation& stop,
                       const TModelStop& model) {
  TResiduals residuals;
  if (!model.test) return residuals;
  residuals.distance = model.test->Result.Distance - stop.distance;
  if (stop.distance > 0) residuals.distancePercent = 100 * residuals.distance / stop.distance;
  double squares = 0;
  int count = 0;
  for (const TMeasuredSample& sample : record.samples) {
    if (sample.time < stop.startTime || sample.time > stop.stopTime) continue;
    const double difference =
        ModelSpeedAt(model.history, sample.time - stop.startTime) - std::max(0.0, sample.speed);
    squares += difference * difference;
    ++count;
  }
  if (count > 0) residuals.speedRms = std::sqrt(squares / count);
  return residuals;
}

}  // namespace tebus::analysis
