#pragma once

// Collects the assessment of every test of a run while the run goes, without changing a bit of
// it: the state history arrives through the run's step probe (copies of the state) and each
// test's result through the observer, and nothing is read from the fields inside the run.
//
// Use:
//   TAssessmentCollector collector(ReadAssessedVehicle(fields));   // before the run
//   TAssessingObserver observer(windowOrBatchObserver, collector);
//   TRunOptions options;
//   options.probe = &collector;   // or one of several probes fanned out
//   RunBrakingTest(fields, observer, options);   // may raise: the tests done stay collected
//   collector.assessments();      // one per completed test, in run order

#include <limits>
#include <optional>
#include <vector>

#include "core/Assessment.h"
#include "core/BrakingRun.h"
#include "core/ForwardingObserver.h"
#include "core/TrackProfile.h"

namespace tebus {

// What the figures need of the vehicle besides the run's state.
struct TAssessedVehicle {
  bool RegimeG = false;  // λ is not defined in regime G
  // The adhesion demand's terms; absent when a text does not parse (the run then fails on it
  // before its first test). The counts are rounded to single precision as the run holds them.
  std::optional<double> Mass = std::nullopt;  // t, the static mass "Masa"
  std::optional<double> BlocksPerAxle = std::nullopt;
  std::optional<double> AxleCount = std::nullopt;
  // t, the mass with its rotating-mass allowance, in single precision as the run holds it.
  std::optional<double> EffectiveMass = std::nullopt;
  std::optional<double> MaxCylinderPressure = std::nullopt;  // bar, of the filled share
  // The track the run brakes on: the field "Gradient"'s, unless the caller gives the run another
  // (and sets it here too). None when the field does not parse.
  std::optional<TTrackProfile> Track = std::nullopt;
  // km/h: the demand with the rotating masses deducted counts from this speed up.
  double AdhesionFloor = kDefaultAdhesionFloor;
};

// Reads RegimeG, Mass, BlocksPerAxle, AxleCount, OwnMass, RotatingMassPercent,
// MaxCylinderPressure and Gradient. Never raises, so it cannot change which error a run reports.
// Call it just before the run (the run reads these fields at its start, so both see the same
// texts), never from within one of the run's reports.
TAssessedVehicle ReadAssessedVehicle(TParameterFields& fields);

// Final: the braking run recognises it among probes and hands it the values of its state
// directly (Take), without the record's copy; a derived class would not see those steps.
class TAssessmentCollector final : public TStepProbe {
 public:
  explicit TAssessmentCollector(const TAssessedVehicle& vehicle);

  void Record(const TStepRecord& record) override {
    Take(record.Step, record.ElapsedTime, record.SpeedBeforeStep, record.Speed,
         record.CylinderPressure, record.BlockForce, record.Mu);
  }
  bool MayChangeFields() const override { return false; }

  // A state of the run, as a record holds it; a state of step 0 starts a new test. Inline and
  // branching little: it runs after every step.
  [[gnu::always_inline]] void Take(long long step, float elapsedTime, float speedBeforeStep,
                                   float speed, float cylinderPressure, float blockForce,
                                   float mu) {
    if (step == 0) [[unlikely]] {
      StartTest();
      return;
    }
    // The friction coefficient of the state is the one the step braked with, evaluated at the
    // speed before the step. Blocks not pressing on the wheels demand nothing. Without a block
    // count the terms give 0 and the figures are dropped at the test's end.
    if (blockForce > 0) [[likely]] {
      // As AdhesionDemand computes it, Mass·g taken once.
      const double friction = static_cast<double>(mu) * blockForce * blocks_;
      const double demand = friction / weight_;
      if (demand > peakAdhesion_.Demand) {
        peakAdhesion_ = {demand, mu, speedBeforeStep, blockForce};
      }
      if (speedBeforeStep >= floorSpeed_) {
        const double numerator =
            friction - rotatingMassPerStep_ *
                           (static_cast<double>(speedBeforeStep) - static_cast<double>(speed));
        if (numerator > peakAboveFloor_.Numerator) {
          peakAboveFloor_ = {numerator, blockForce, mu, speedBeforeStep, speed};
        }
      }
    } else if (0 > peakAdhesion_.Demand) {
      peakAdhesion_ = {0, mu, speedBeforeStep, blockForce};
    }
    if (cylinderPressure > highestPressure_) [[unlikely]]
      NoteRise(elapsedTime, cylinderPressure);
  }

  // The current test's result: its assessment is appended.
  void AddResult(const TTestResult& result);

  // One per completed test, in run order; a test an error ended has none.
  const std::vector<TTestAssessment>& assessments() const { return assessments_; }
  // What each assessment was made from, in the same order (a train's assessment is made from the
  // first vehicle's with the train's response).
  const std::vector<TTestHistory>& histories() const { return histories_; }

 private:
  struct TPressureRise {
    double Time;      // s
    double Pressure;  // bar
  };

  // The step of the highest adhesion demand so far, as its record holds it: its figures are
  // worked out once, at the test's end. No step yet: a demand of minus infinity (a demand the
  // run completes a test with is a number). Not in the state's order: with BlockForce and Mu side
  // by side as there, the compiler moved them as one pair and shuffled it, an instruction a step
  // more.
  struct TPeakAdhesion {
    double Demand = -std::numeric_limits<double>::infinity();
    float Mu = 0;
    float SpeedBeforeStep = 0;  // m/s
    float BlockForce = 0;       // kN
  };
  // The same for the demand with the rotating masses deducted, compared by its numerator
  // μ·K·n − m_rot·a (kN), the denominator Mass·g being that of every step.
  struct TPeakAboveFloor {
    double Numerator = -std::numeric_limits<double>::infinity();
    float BlockForce = 0;
    float Mu = 0;
    float SpeedBeforeStep = 0;
    float Speed = 0;  // after the step: with the speed before it, a
  };

  void StartTest();
  void NoteRise(float elapsedTime, float cylinderPressure);
  TTestHistory History(const TTestResult& result) const;

  TAssessedVehicle vehicle_;
  std::optional<double> blockCount_;  // of the adhesion demand; none when it cannot be computed
  // The demand's terms as each step needs them: n, Mass·g, m_rot / Δt (m_rot·a is this times the
  // step's loss of speed) and the speed floor.
  double blocks_ = 0;
  double weight_ = 1;
  double rotatingMass_ = 0;  // t
  double rotatingMassPerStep_ = 0;
  float floorSpeed_ = 0;  // m/s: a step that begins at this speed or above counts
  std::vector<TTestAssessment> assessments_;
  std::vector<TTestHistory> histories_;
  // The current test: every state whose cylinder pressure is above 0 and above all earlier ones.
  // The first state at a share of the highest pressure is always one of them.
  std::vector<TPressureRise> rises_;
  float highestPressure_ = 0;  // bar, of the last rise; 0 before the first
  TPeakAdhesion peakAdhesion_;
  TPeakAboveFloor peakAboveFloor_;
};

// Passes every report on to `inner` unchanged and in order, handing each test result to the
// collector before `inner` receives it.
class TAssessingObserver : public TForwardingObserver {
 public:
  TAssessingObserver(TRunObserver& inner, TAssessmentCollector& collector)
      : TForwardingObserver(inner), collector_(collector) {}

  void AddResult(const TTestResult& result) override {
    collector_.AddResult(result);
    TForwardingObserver::AddResult(result);
  }

 private:
  TAssessmentCollector& collector_;
};

// The braking run of `fields` with its assessment attached: `collector` (made from the vehicle
// before the run) sees every step and every result, and `observer` every report unchanged.
// `options` without a probe, which the collector takes. A run's error leaves this function; the
// collector keeps the tests assessed before it.
inline void RunAssessedBrakingTest(TParameterFields& fields, TRunObserver& observer,
                                   TAssessmentCollector& collector, TRunOptions options = {}) {
  TAssessingObserver assessing(observer, collector);
  options.probe = &collector;
  RunBrakingTest(fields, assessing, options);
}

}  // namespace tebus
