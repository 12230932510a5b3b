#pragma once

// What a train's stop means: its distance and time, te, ae and λ by the train relation of
// UIC 544-1 (with the same edges as a vehicle's: the range of the curve, the level-track stop on
// a gradient), beside the train's declared braked-weight percentage ΣB / Σm, each vehicle's
// braked weight B = λ · m / 100 taken from its own run at the same speed by the vehicle relation.
// Per vehicle: when its cylinder starts filling counted from the train's braking start (which
// holds the brake pipe's delay), its filling time and its share of the train's braking force.
//
// te of the train is the vehicles' te weighted by their shares of the braking force (ΣF·Δt over
// the stop): the train's force builds up as its vehicles' do, and a vehicle that brakes harder
// weighs more. A train of one vehicle has exactly that vehicle's figures.

#include <optional>
#include <span>
#include <vector>

#include "core/Assessment.h"
#include "core/AssessmentCollector.h"
#include "core/ForwardingObserver.h"
#include "core/TrainRun.h"

namespace tebus {

struct TTrainVehicleFigures {
  bool braked = false;
  double PipeDelay = 0;                // s, offset / BrakePipeSpeed
  std::optional<double> Delay;         // s, braking start to the first cylinder pressure
  std::optional<double> FillingTime;   // s, first pressure to 95 % of the highest
  std::optional<double> ResponseTime;  // s, Delay + FillingTime / 2
  double BrakingShare = 0;             // of the train's braking force over the stop, 0 to 1
};

struct TTrainTestAssessment {
  // The train's figures, as a vehicle's test has them; with more than one vehicle λ is the
  // train relation's only (the vehicle relation is not the train's).
  TTestAssessment Train;
  std::optional<double> DeclaredPercentage;    // %, ΣB / Σm
  std::optional<double> Difference;            // %, LambdaTrain − DeclaredPercentage
  std::vector<TTrainVehicleFigures> Vehicles;  // front first, as TrainVehicles lists them
};

// Each vehicle's λ by the vehicle relation from its own run, per test of the series, and its
// mass: what the declared percentage is made of.
struct TDeclaredBrakedWeights {
  // Per group of the train: its vehicle's λ in each test, none for an unbraked group (B = 0).
  std::vector<std::vector<std::optional<double>>> lambdas;
  std::vector<double> masses;  // t, of one vehicle of each group ("Masa", or the unbraked mass)
  // Per group: its vehicle's own tests (none for an unbraked group), for a chart beside the train.
  std::vector<std::vector<TTestAssessment>> tests;
};

// Runs each braked group's vehicle on its own with the train's test settings written into its
// fields (TestSpeed, SpeedSweep, Gradient of `settings`) on `track`. A vehicle whose run fails
// has no λ for the tests it did not complete.
TDeclaredBrakedWeights DeclaredBrakedWeights(const TTrain& train, TParameterFields& settings,
                                             const TTrackProfile* track);

// ΣB / Σm in % for test `test` of the series; none when a braked vehicle has no λ there.
std::optional<double> DeclaredPercentage(const TDeclaredBrakedWeights& weights, const TTrain& train,
                                         std::size_t test);

// Collects the assessment of every test of a train's run, as TAssessmentCollector does a
// vehicle's: pass `probe()` and `brakes()` to RunTrainBrakingTest and `observer()` as its
// observer (it hands every report on to `inner`, the test's assessment ready before its row).
class TTrainAssessmentCollector {
 public:
  // `firstVehicle`: the first braked vehicle's as ReadAssessedVehicle reads them (with the track
  // the run brakes on).
  TTrainAssessmentCollector(const TTrain& train, const TAssessedVehicle& firstVehicle,
                            TDeclaredBrakedWeights declared, TRunObserver& inner);

  TStepProbe& probe() { return first_; }
  TTrainProbe& brakes() { return brakes_; }
  TRunObserver& observer() { return observer_; }

  // One per completed test, in run order.
  const std::vector<TTrainTestAssessment>& assessments() const { return assessments_; }
  // The same tests as a vehicle's (Train of each), for the formats and charts of a vehicle's run.
  const std::vector<TTestAssessment>& trainAssessments() const { return trainAssessments_; }

 private:
  // The cylinder rises and braking force of every brake state over the current test.
  class Brakes : public TTrainProbe {
   public:
    explicit Brakes(std::size_t states);
    void RecordBrakes(long long step, float elapsedTime,
                      std::span<const TBrakeStateRecord> states) override;
    struct Rise {
      double Time;
      double Pressure;
    };
    std::vector<std::vector<Rise>> rises;
    std::vector<double> force;  // kN·steps of one vehicle of the state
  };

  class Observer : public TForwardingObserver {
   public:
    Observer(TRunObserver& inner, TTrainAssessmentCollector& collector)
        : TForwardingObserver(inner), collector_(collector) {}
    void AddResult(const TTestResult& result) override {
      collector_.AddResult(result);
      TForwardingObserver::AddResult(result);
    }

   private:
    TTrainAssessmentCollector& collector_;
  };

  void AddResult(const TTestResult& result);

  const TTrain& train_;
  std::vector<TTrainVehicle> vehicles_;
  std::vector<long long> stateCounts_;  // vehicles per brake state
  TAssessedVehicle firstVehicle_;
  TDeclaredBrakedWeights declared_;
  TAssessmentCollector first_;
  Brakes brakes_;
  Observer observer_;
  std::vector<TTrainTestAssessment> assessments_;
  std::vector<TTestAssessment> trainAssessments_;
};

}  // namespace tebus
