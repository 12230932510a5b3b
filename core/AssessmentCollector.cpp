#include "core/AssessmentCollector.h"

#include <algorithm>
#include <cmath>

#include "core/Units.h"
#include "core/Vehicle.h"

namespace tebus {

namespace {

using V = TVehicleParameters;

// A field's number, or none when its text does not parse; the run reports that error itself.
std::optional<double> ReadOptionalNumber(TParameterFields& fields, TFieldId field) {
  try {
    return ToDouble(ReadNumber(fields, field));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// The same, rounded to single precision as the run stores it.
std::optional<double> ReadOptionalSingle(TParameterFields& fields, TFieldId field) {
  try {
    return ToSingle(ReadNumber(fields, field));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// Blocks on the vehicle; none when the adhesion demand cannot be computed (a term did not parse,
// or a mass of 0 or less carries no wheel load).
std::optional<double> BlockCount(const TAssessedVehicle& vehicle) {
  if (!vehicle.Mass || !(*vehicle.Mass > 0) || !vehicle.BlocksPerAxle || !vehicle.AxleCount) {
    return std::nullopt;
  }
  return *vehicle.BlocksPerAxle * *vehicle.AxleCount;
}

// The mass with its rotating-mass allowance as the run computes and stores it.
std::optional<double> ReadEffectiveMass(TParameterFields& fields) {
  try {
    return ToSingle(EffectiveMass(ReadNumber(fields, V::Mass), ReadNumber(fields, V::OwnMass),
                                  ReadNumber(fields, V::RotatingMassPercent)));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::optional<TTrackProfile> ReadFieldTrack(TParameterFields& fields) {
  try {
    const float gradient = ToSingle(ReadNumber(fields, TTestSettings::Gradient));
    return UniformTrack(gradient, fields.ReadText(TTestSettings::Gradient));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// The gradient under the stop from its start to `distance`, weighted by distance; none where the
// stop is all on level track and for a test that did not move.
std::optional<double> MeanGradient(const TTrackProfile& track, double distance) {
  if (track.level() || !(distance > 0)) return std::nullopt;
  const std::vector<TTrackSegment>& segments = track.segments();
  double sum = 0;
  bool level = true;
  for (size_t i = 0; i < segments.size() && segments[i].start < distance; ++i) {
    level = level && segments[i].gradient == 0;
    const double end =
        i + 1 < segments.size() ? std::min<double>(segments[i + 1].start, distance) : distance;
    sum += static_cast<double>(segments[i].gradient) * (end - segments[i].start);
  }
  if (level) return std::nullopt;
  return FiniteOrNone(sum / distance);
}

}  // namespace

TAssessedVehicle ReadAssessedVehicle(TParameterFields& fields) {
  TAssessedVehicle vehicle;
  vehicle.RegimeG = fields.ReadFlag(V::RegimeG);
  vehicle.Mass = ReadOptionalNumber(fields, V::Mass);
  vehicle.BlocksPerAxle = ReadOptionalSingle(fields, V::BlocksPerAxle);
  vehicle.AxleCount = ReadOptionalSingle(fields, V::AxleCount);
  vehicle.EffectiveMass = ReadEffectiveMass(fields);
  vehicle.MaxCylinderPressure = ReadOptionalSingle(fields, V::MaxCylinderPressure);
  vehicle.Track = ReadFieldTrack(fields);
  return vehicle;
}

TAssessmentCollector::TAssessmentCollector(const TAssessedVehicle& vehicle)
    : vehicle_(vehicle), blockCount_(BlockCount(vehicle)) {
  if (!blockCount_) return;
  blocks_ = *blockCount_;
  weight_ = *vehicle.Mass * kAdhesionGravity;
  if (vehicle.EffectiveMass) rotatingMass_ = *vehicle.EffectiveMass - *vehicle.Mass;
  rotatingMassPerStep_ = rotatingMass_ / static_cast<double>(kTimeStep);
  floorSpeed_ = static_cast<float>(vehicle.AdhesionFloor / kKilometresPerHourPerMetrePerSecond);
}

// The state at a test's start still holds the previous test's block force and friction
// coefficient; only the steps count.
void TAssessmentCollector::StartTest() {
  rises_.clear();
  highestPressure_ = 0;
  peakAdhesion_ = {};
  peakAboveFloor_ = {};
}

// Apart from the step's own work, so that a step whose pressure stays costs no more than its
// comparison.
[[gnu::noinline]] void TAssessmentCollector::NoteRise(float elapsedTime, float cylinderPressure) {
  rises_.push_back({elapsedTime, cylinderPressure});
  highestPressure_ = cylinderPressure;
}

void TAssessmentCollector::AddResult(const TTestResult& result) {
  histories_.push_back(History(result));
  assessments_.push_back(AssessTest(result, histories_.back(), vehicle_.RegimeG));
}

TTestHistory TAssessmentCollector::History(const TTestResult& result) const {
  TTestHistory history;
  if (!rises_.empty() && vehicle_.MaxCylinderPressure) {
    history.FilledPercent = FiniteOrNone(100 * static_cast<double>(rises_.back().Pressure) /
                                         *vehicle_.MaxCylinderPressure);
  }
  if (vehicle_.Track) history.MeanGradient = MeanGradient(*vehicle_.Track, result.Distance);
  if (vehicle_.Mass && vehicle_.EffectiveMass) {
    history.GradientShare = FiniteOrNone(*vehicle_.Mass / *vehicle_.EffectiveMass);
  }
  if (blockCount_ && peakAboveFloor_.Numerator > -std::numeric_limits<double>::infinity()) {
    const TPeakAboveFloor& peak = peakAboveFloor_;
    history.PeakAdhesionAboveFloor = FiniteOrNone(peak.Numerator / weight_);
    if (history.PeakAdhesionAboveFloor) {
      history.PeakAdhesionAboveFloorSpeed = InKilometresPerHour(peak.SpeedBeforeStep).value();
      history.PeakAdhesionAboveFloorTerms = {
          .Mu = peak.Mu,
          .BlockForce = peak.BlockForce,
          .BlockCount = *blockCount_,
          .Mass = *vehicle_.Mass,
          .RotatingMass = rotatingMass_,
          .Deceleration = (static_cast<double>(peak.SpeedBeforeStep) - peak.Speed) /
                          static_cast<double>(kTimeStep)};
    }
  }
  if (!rises_.empty()) {
    history.Delay = rises_.front().Time;
    const double filled = kFilledShare * rises_.back().Pressure;
    for (const TPressureRise& rise : rises_) {
      if (rise.Pressure >= filled) {
        history.FillingTime = rise.Time - *history.Delay;
        break;
      }
    }
  }
  if (!blockCount_) return history;
  history.PeakAdhesion = FiniteOrNone(peakAdhesion_.Demand);
  if (history.PeakAdhesion) {
    history.PeakAdhesionSpeed = InKilometresPerHour(peakAdhesion_.SpeedBeforeStep).value();
    history.PeakAdhesionTerms = {.Mu = peakAdhesion_.Mu,
                                 .BlockForce = peakAdhesion_.BlockForce,
                                 .BlockCount = *blockCount_,
                                 .Mass = *vehicle_.Mass};
  }
  return history;
}

}  // namespace tebus
