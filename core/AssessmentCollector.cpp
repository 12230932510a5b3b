#include "core/AssessmentCollector.h"

#include <cmath>

#include "core/Units.h"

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

std::optional<double> Finite(std::optional<double> value) {
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

TAssessedVehicle ReadAssessedVehicle(TParameterFields& fields) {
  TAssessedVehicle vehicle;
  vehicle.RegimeG = fields.ReadFlag(V::RegimeG);
  vehicle.Mass = ReadOptionalNumber(fields, V::Mass);
  vehicle.BlocksPerAxle = ReadOptionalSingle(fields, V::BlocksPerAxle);
  vehicle.AxleCount = ReadOptionalSingle(fields, V::AxleCount);
  return vehicle;
}

void TAssessmentCollector::Record(const TStepRecord& record) {
  // The state at a test's start still holds the previous test's block force and friction
  // coefficient; only the steps count.
  if (record.Step == 0) {
    rises_.clear();
    peakAdhesion_.reset();
    return;
  }
  if (record.CylinderPressure > 0 &&
      (rises_.empty() || record.CylinderPressure > rises_.back().Pressure)) {
    rises_.push_back({record.ElapsedTime, record.CylinderPressure});
  }
  // The friction coefficient of the state is the one the step braked with, evaluated at the
  // speed before the step.
  if (const std::optional<double> blocks = BlockCount()) {
    const double demand = AdhesionDemand(record.Mu, record.BlockForce, *blocks, *vehicle_.Mass);
    if (!peakAdhesion_ || demand > *peakAdhesion_) {
      peakAdhesion_ = demand;
      peakAdhesionSpeed_ = InKilometresPerHour(record.SpeedBeforeStep).value();
      peakAdhesionTerms_ = {.Mu = record.Mu,
                            .BlockForce = record.BlockForce,
                            .BlockCount = *blocks,
                            .Mass = *vehicle_.Mass};
    }
  }
}

void TAssessmentCollector::AddResult(const TTestResult& result) {
  assessments_.push_back(AssessTest(result, History(), vehicle_.RegimeG));
}

TTestHistory TAssessmentCollector::History() const {
  TTestHistory history;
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
  history.PeakAdhesion = Finite(peakAdhesion_);
  if (history.PeakAdhesion) {
    history.PeakAdhesionSpeed = peakAdhesionSpeed_;
    history.PeakAdhesionTerms = peakAdhesionTerms_;
  }
  return history;
}

// Blocks on the vehicle; none when the adhesion demand cannot be computed (a term did not parse,
// or a mass of 0 or less carries no wheel load).
std::optional<double> TAssessmentCollector::BlockCount() const {
  if (!vehicle_.Mass || !(*vehicle_.Mass > 0) || !vehicle_.BlocksPerAxle || !vehicle_.AxleCount) {
    return std::nullopt;
  }
  return *vehicle_.BlocksPerAxle * *vehicle_.AxleCount;
}

}  // namespace tebus
