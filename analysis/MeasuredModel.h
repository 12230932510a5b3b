#pragma once

// The model beside a recorded stop: the vehicle braked from the record's v0 (on the record's
// gradient, when one is given), its time history, and the residuals between the two.

#include <optional>
#include <string>
#include <vector>

#include "analysis/MeasuredRecord.h"
#include "analysis/MeasuredStop.h"
#include "core/Assessment.h"
#include "core/FieldTable.h"

namespace tebus::analysis {

// The sampling of the model's history beside a record.
inline constexpr long long kModelSampleMilliseconds = 10;

struct TModelStop {
  std::optional<TTestAssessment> test;  // none when the run failed
  std::string error;                    // its message
  // The state every kModelSampleMilliseconds ms from the braking start, and at the last step
  // (time from the start, the speed in km/h).
  std::vector<TMeasuredSample> history;
};

// A copy of `vehicle` braked once from `initialSpeed` (km/h, written into TestSpeed with the
// decimal mark of the moment), on `gradient` (‰) when given, no speed series.
TModelStop SimulateStop(const FieldTable& vehicle, double initialSpeed,
                        std::optional<double> gradient);

// The stopping distance alone, for a fit that brakes the vehicle many times: none when the run
// fails.
std::optional<double> SimulatedDistance(const FieldTable& vehicle, double initialSpeed,
                                        std::optional<double> gradient);

struct TResiduals {
  double distance = 0;         // Δs = model − measured, m
  double distancePercent = 0;  // Δs in % of the measured distance
  // The root mean square of the model's speed less the recorded one at the record's samples from
  // the braking start to standstill, km/h.
  double speedRms = 0;
};

TResiduals ResidualsOf(const TMeasuredRecord& record, const TStopEvaluation& stop,
                       const TModelStop& model);

// The model's speed (km/h) at `time` after the braking start: linear between its samples, 0
// after its stop.
double ModelSpeedAt(const std::vector<TMeasuredSample>& history, double time);

}  // namespace tebus::analysis
