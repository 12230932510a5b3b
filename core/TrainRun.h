#pragma once

// The braking test of a train: its vehicles, front first, share one speed; each braked vehicle
// has its own brake (pipe, cylinder, regimes, block force, friction and its memory, running
// resistance), stepped exactly as its own run steps it (BrakeStep.h), but its braking starts
// when the brake pipe's pressure drop reaches it: x / BrakePipeSpeed seconds after the first
// braked vehicle's, x the distance from the front of the first braked vehicle to its own front.
// Each step the train loses the speed its vehicles' blocks, running resistances and gradient
// forces (each vehicle at its own place on the track) give the sum of their effective masses.
//
// Written as one vehicle's speed losses weighted by that vehicle's share of the train's
// effective mass, so that a train of one vehicle computes exactly that vehicle's run (its
// share is 1), and identical vehicles that brake at the same step (an infinite pipe speed) are
// computed once, with the share of them all.
//
// Not modelled: the time the pressure drop takes along an unbraked vehicle ahead of the first
// braked one (a locomotive given by its mass), the resistance of an unbraked mass, and forces
// between the vehicles (the train is one rigid mass).

#include <span>
#include <vector>

#include "core/BrakingRun.h"
#include "core/ConsistFile.h"

namespace tebus {

// One group of vehicles as the run takes them.
struct TTrainGroup {
  // The fields of the group's vehicle: its inputs as its own run reads them. Null: a mass without
  // a modelled brake.
  TParameterFields* fields = nullptr;
  float mass = 0;  // t, of an unbraked mass: it adds its weight and inertia only
  long long count = 1;
  double length = kDefaultVehicleLength;  // m over buffers, of each
};

struct TTrain {
  std::vector<TTrainGroup> groups;                 // front first; one braked group at least
  double brakePipeSpeed = kDefaultBrakePipeSpeed;  // m/s, may be infinite
};

// Where a vehicle of the train stands and when its braking starts.
struct TTrainVehicle {
  int group = 0;
  long long number = 0;  // within its group, from 0
  // m from the front of the first braked vehicle to this vehicle's front (negative ahead of it).
  double offset = 0;
  double delay = 0;         // s, offset / pipe speed; 0 for an unbraked mass
  long long firstStep = 0;  // the step of the test its brake takes first: the delay in whole ms
  int state = -1;           // the brake state it shares (TrainBrakeStates); -1: unbraked
};

// The vehicles of `train` front first. Raises nothing.
std::vector<TTrainVehicle> TrainVehicles(const TTrain& train);

// The number of brake states the run computes: one per braked vehicle, identical vehicles of a
// group whose braking starts at the same step counted once.
int TrainBrakeStateCount(const TTrain& train);

// One brake state after a step, for callers that judge the vehicles of a train.
struct TBrakeStateRecord {
  bool Braking = false;  // its braking has started
  float PipePressure = 0;
  float CylinderPressure = 0;
  float BlockForce = 0;  // kN on one block
  float Mu = 0;
  float BlockCount = 0;  // blocks per axle × axles
};

// An optional listener to the brake states, after every step and at each test's start (step 0).
// Copies only: it changes nothing the run computes.
class TTrainProbe {
 public:
  virtual ~TTrainProbe() = default;
  virtual void RecordBrakes(long long step, float elapsedTime,
                            std::span<const TBrakeStateRecord> states) = 0;
};

// Runs the braking test of `train` with the test settings (TestSpeed, SpeedSweep, Gradient,
// ClearResults) of `settings`, and reports it through `observer` as a vehicle's run reports
// its own: the status line, gauges, intensity, the result's block force and the records of
// `options.probe` are those of the first braked vehicle with the train's speed, distance and
// time. Reads each group's fields as the vehicle's own run reads them, in group order. Leaves
// with the error the moment one occurs, as RunBrakingTest does; on a descent, a train that
// gathers speed with every brake as strong as it will get, and every vehicle on a stretch no
// later one is less steep than, raises EVehicleDoesNotStop.
void RunTrainBrakingTest(const TTrain& train, TParameterFields& settings, TRunObserver& observer,
                         const TRunOptions& options = {}, TTrainProbe* brakes = nullptr);

}  // namespace tebus
