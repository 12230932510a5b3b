#include "core/TrainRun.h"

#include <bit>
#include <cmath>
#include <optional>

#include "core/BrakeStep.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/FaultFlags.h"
#include "core/FrictionLaw.h"
#include "core/TrackProfile.h"
#include "core/UpperVectorState.h"
#include "core/Vehicle.h"

namespace tebus {

namespace {

using namespace brake_step;

// A brake state's first step when its delay is beyond any test's step bound.
constexpr double kNeverSteps = 1e15;

long long FirstStepOf(double delay) {
  const double steps = delay * 1000;
  if (!(steps < kNeverSteps)) return static_cast<long long>(kNeverSteps);
  return std::llround(steps);
}

}  // namespace

std::vector<TTrainVehicle> TrainVehicles(const TTrain& train) {
  std::vector<TTrainVehicle> vehicles;
  double front = 0;  // of the next vehicle, m from the front of the train
  std::optional<double> firstBraked;
  for (const TTrainGroup& group : train.groups) {
    if (group.fields != nullptr && !firstBraked) firstBraked = front;
    front += static_cast<double>(group.count) * group.length;
  }
  front = 0;
  int state = -1;
  for (int g = 0; g < static_cast<int>(train.groups.size()); ++g) {
    const TTrainGroup& group = train.groups[g];
    for (long long number = 0; number < group.count; ++number) {
      TTrainVehicle vehicle;
      vehicle.group = g;
      vehicle.number = number;
      vehicle.offset = front - firstBraked.value_or(0);
      if (group.fields != nullptr) {
        vehicle.delay = vehicle.offset / train.brakePipeSpeed;
        vehicle.firstStep = FirstStepOf(vehicle.delay);
        const bool shared = !vehicles.empty() && vehicles.back().group == g &&
                            vehicles.back().firstStep == vehicle.firstStep;
        if (!shared) ++state;
        vehicle.state = state;
      }
      vehicles.push_back(vehicle);
      front += group.length;
    }
  }
  return vehicles;
}

int TrainBrakeStateCount(const TTrain& train) {
  int count = 0;
  for (const TTrainVehicle& vehicle : TrainVehicles(train))
    count = std::max(count, vehicle.state + 1);
  return count;
}

namespace {

using V = TVehicleParameters;
using T = TTestSettings;

// The vehicle of a braked group as its own run reads it, once per run.
struct TGroupVehicle {
  explicit TGroupVehicle(TParameterFields& fields) : fields(fields), inputs(fields) {}
  TParameterFields& fields;
  TFieldInputs inputs;
  TInputSnapshot snapshot;
  TRunState
      constants;   // CylinderArea, MaxCylinderPressure, EffectiveMass, AxleCount, BlocksPerAxle
  float mass = 0;  // t, static
  float frictionScale = 1;
  std::optional<TFrictionLaw> law;  // of the item "Własne prawo tarcia", when the vehicle has one
};

// A brake state and the vehicles that share it.
struct TBrakeState {
  int group = 0;
  long long firstStep = 0;
  long long count = 0;    // vehicles
  long double share = 0;  // of the train's effective mass: count × EffectiveMass / ΣEffectiveMass
  std::size_t firstVehicle = 0;  // in TrainRun::vehicles_, the first of `count`
};

// A braked group's running resistance: that of its first brake state, for all its vehicles.
struct TResistanceGroup {
  int group = 0;
  std::size_t state = 0;
  long double share = 0;  // count × EffectiveMass / ΣEffectiveMass
};

// A vehicle's place on the track.
struct TVehiclePlace {
  float offset = 0;  // m behind the first braked vehicle's front
  TTrackProfile::Position position;
};

// An unbraked mass: its weight on the gradient, its inertia in the train's.
struct TUnbraked {
  std::size_t vehicle = 0;
  float mass = 0;
  long double share = 0;
};

class TrainRun {
 public:
  TrainRun(const TTrain& train, TParameterFields& settings, TRunObserver& observer,
           const TRunOptions& options, TTrainProbe* brakes)
      : train_(train),
        settings_(settings),
        observer_(observer),
        options_(options),
        brakes_(brakes) {}

  void Run() {
    observer_.BeginRun();
    t_.InitialSpeed = TestSpeedInMetresPerSecond();
    observer_.ResetTestProgress(TestProgressMaximum(t_.InitialSpeed.value()));
    ReadVehicles();
    ReadTrack();
    Lay();
    if (settings_.ReadFlag(T::ClearResults)) observer_.ClearResultList();
    t_.InitialSpeed = 0.0f;

    long long tests = 0;
    while (TestSpeedInMetresPerSecond() + kSeriesTolerance >= t_.InitialSpeed) {
      if (tests > 0 && !sweepStop_) break;
      if (tests == options_.maxTestsPerSeries) throw ESeriesTooLong(options_.maxTestsPerSeries);
      RunStop();
      ++tests;
      t_.InitialSpeed = t_.InitialSpeed + kSeriesStep;
    }
    ReportSnapshot();
    observer_.EndRun();
  }

 private:
  Ext TestSpeedInMetresPerSecond() {
    return ReadNumber(settings_, T::TestSpeed) * kMetresPerSecondPerKilometrePerHour;
  }

  // Each braked group's vehicle in the order and the reads of its own run's start.
  void ReadVehicles() {
    groups_.reserve(train_.groups.size());
    for (const TTrainGroup& group : train_.groups) {
      if (group.fields == nullptr) {
        groups_.emplace_back();
        continue;
      }
      TParameterFields& fields = *group.fields;
      TGroupVehicle& vehicle = groups_.emplace_back(std::in_place, fields).value();
      TRunState& c = vehicle.constants;
      c.CylinderArea = tebus::CylinderArea(fields.ReadText(V::CylinderSize));
      c.MaxCylinderPressure = ReadNumber(fields, V::MaxCylinderPressure);
      const Ext mass = ReadNumber(fields, V::Mass);
      const Ext ownMass = ReadNumber(fields, V::OwnMass);
      const Ext rotatingMassPercent = ReadNumber(fields, V::RotatingMassPercent);
      c.EffectiveMass = tebus::EffectiveMass(mass, ownMass, rotatingMassPercent);
      c.AxleCount = ReadNumber(fields, V::AxleCount);
      c.BlocksPerAxle = ReadNumber(fields, V::BlocksPerAxle);
      vehicle.frictionScale = Single(ReadNumber(fields, V::FrictionScale)).value();
      scaledFriction_ = scaledFriction_ || vehicle.frictionScale != 1;
      ReadFrictionLaw(vehicle);
      vehicle.mass = Single(mass).value();
    }
  }

  // A vehicle's own friction law, refused before the first step as its own run refuses it, over
  // the speeds of the train's test.
  void ReadFrictionLaw(TGroupVehicle& vehicle) {
    if (vehicle.fields.ReadItemIndex(V::BlockMaterial) != kOwnFrictionLaw) return;
    const std::string text = vehicle.fields.ReadText(V::FrictionLaw);
    if (NoFrictionLaw(text)) return;
    vehicle.law = ParseFrictionLaw(text);
    if (std::optional<TFrictionLawRange> range = RunFrictionLawRange(vehicle.fields)) {
      range->maxSpeedKmh = ReadNumber(settings_, T::TestSpeed).value() +
                           kSeriesTolerance * kKilometresPerHourPerMetrePerSecond;
      RefuseFrictionLawOutside(*vehicle.law, *range);
    }
    ownLaw_ = true;
  }

  // The gradient of the field, unless the run is given a track.
  void ReadTrack() {
    if (options_.track == nullptr) {
      const Single gradient = ReadNumber(settings_, T::Gradient);
      fieldTrack_ = UniformTrack(gradient.value(), settings_.ReadText(T::Gradient));
    }
    track_ = options_.track != nullptr ? options_.track : &fieldTrack_;
    onGradient_ = !track_->level();
  }

  // The vehicles' places, the brake states and every vehicle's share of the effective mass,
  // computed without checks: a share that is no number (a mass of 0) reaches only speed losses
  // whose own operations fault first, as in the vehicle's run.
  void Lay() {
    const std::vector<TTrainVehicle> vehicles = TrainVehicles(train_);
    long double effectiveMass = 0;
    for (const TTrainVehicle& vehicle : vehicles) {
      effectiveMass += EffectiveMassOf(vehicle.group);
    }
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      const TTrainVehicle& vehicle = vehicles[i];
      places_.push_back({static_cast<float>(vehicle.offset), TTrackProfile::Position(*track_)});
      if (vehicle.state < 0) {
        const float mass = train_.groups[vehicle.group].mass;
        unbraked_.push_back({i, mass, static_cast<long double>(mass) / effectiveMass});
        continue;
      }
      if (vehicle.state == static_cast<int>(states_.size())) {
        states_.push_back({vehicle.group, vehicle.firstStep, 0, 0, i});
        s_.push_back(groups_[vehicle.group]->constants);
      }
      ++states_.back().count;
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
      TBrakeState& state = states_[i];
      state.share =
          static_cast<long double>(state.count) * EffectiveMassOf(state.group) / effectiveMass;
      if (resistanceGroups_.empty() || resistanceGroups_.back().group != state.group) {
        const long double count = static_cast<long double>(train_.groups[state.group].count);
        resistanceGroups_.push_back(
            {state.group, i, count * EffectiveMassOf(state.group) / effectiveMass});
      }
    }
    scratch_.resize(s_.size());
    memories_.resize(s_.size());
    records_.resize(s_.size());
    cylinderBeforeStep_.resize(s_.size());
    firstPlace_ = states_.front().firstVehicle;
  }

  long double EffectiveMassOf(int group) const {
    if (!groups_[group]) return train_.groups[group].mass;
    return groups_[group]->constants.EffectiveMass.value();
  }

  void RunStop() {
    t_.Distance = 0.0f;
    t_.ElapsedTime = 0.0f;
    sweepStop_ = settings_.ReadFlag(T::SpeedSweep);
    if (!sweepStop_) t_.InitialSpeed = TestSpeedInMetresPerSecond();
    t_.Speed = t_.InitialSpeed;
    for (TRunState& s : s_) {
      s.Distance = 0.0f;
      s.ElapsedTime = 0.0f;
      s.PipePressure = kFullPipePressure;
      s.CylinderPressure = 0.0f;
      s.InitialSpeed = t_.InitialSpeed;
      s.Speed = t_.Speed;
    }
    testProgressMaximum_ = TestProgressMaximum(t_.InitialSpeed.value());
    observer_.ResetTestProgress(testProgressMaximum_);
    ControlReturned();
    for (TVehiclePlace& place : places_) place.position.Reset();
    step_ = 0;

    Probe(0, t_.Speed);
    if (onGradient_) {
      StepWithScale<true>();
    } else {
      StepWithScale<false>();
    }

    const TTestResult result{t_.InitialSpeed.value(), t_.Distance.value(), t_.ElapsedTime.value(),
                             s_.front().BlockForce.value()};
    observer_.AddResult(result);
    observer_.AddResultRow(ResultRow(result));
    const Ext testSpeed = ReadNumber(settings_, T::TestSpeed);
    observer_.SetOverallProgress(OverallProgress(t_.InitialSpeed.value(), testSpeed));
  }

  template <bool Gradient>
  void StepWithScale() {
    if (scaledFriction_) {
      StepWithLaw<Gradient, true>();
    } else {
      StepWithLaw<Gradient, false>();
    }
  }

  template <bool Gradient, bool ScaledFriction>
  void StepWithLaw() {
    if (ownLaw_) {
      StepUntilStopped<TStepKind<Gradient, ScaledFriction, true>>();
    } else {
      StepUntilStopped<TStepKind<Gradient, ScaledFriction, false>>();
    }
  }

  // A descent may make the train faster than the speeds its vehicles' laws were checked at;
  // a negative μ met there ends the run, as in a vehicle's own run.
  void RefuseNegativeFriction(Single speedBeforeStep) {
    for (std::size_t i = 0; i < s_.size(); ++i) {
      if (!(s_[i].Mu < 0)) continue;
      const TGroupVehicle& vehicle = *groups_[states_[i].group];
      if (!vehicle.law || vehicle.fields.ReadItemIndex(V::BlockMaterial) != kOwnFrictionLaw)
        continue;
      tebus::RefuseNegativeFriction(*vehicle.law, s_[i].Mu.value(),
                                    InKilometresPerHour(speedBeforeStep).value(),
                                    s_[i].BlockForce.value());
    }
  }

  template <class Kind>
  void StepUntilStopped() {
    ClearUpperVectorState();
    while (t_.Speed > 0) {
      if (step_ == options_.maxStepsPerStop) throw ERunTooLong(options_.maxStepsPerStop / 1000);
      const Single speedBeforeStep = t_.Speed;
      if constexpr (Kind::kGradient) {
        for (std::size_t i = 0; i < s_.size(); ++i) {
          cylinderBeforeStep_[i] = s_[i].CylinderPressure;
        }
        AdvanceOneStep<Kind>();
        ++step_;
        if constexpr (Kind::kOwnLaw) RefuseNegativeFriction(speedBeforeStep);
        Probe(step_, speedBeforeStep);
        RefuseEndlessDescent(speedBeforeStep);
      } else {
        AdvanceOneStep<Kind>();
        ++step_;
        if constexpr (Kind::kOwnLaw) RefuseNegativeFriction(speedBeforeStep);
        Probe(step_, speedBeforeStep);
      }
      if (TestProgressDue(t_.ElapsedTime.value())) {
        ControlReturned();
        observer_.SetTestProgress(TestProgressPosition(testProgressMaximum_, t_.Speed.value()));
        ClearUpperVectorState();
      }
      if (SnapshotDue(t_.ElapsedTime.value())) {
        ReportSnapshot();
        ClearUpperVectorState();
      }
    }
  }

  // The train's step: each braked vehicle's brake steps from the speed before the step (once its
  // braking has started), then the train loses the speed of the blocks of the vehicles that
  // press them on, of every vehicle's running resistance at the speed after braking, and of the
  // gradient under each vehicle, each a vehicle's own loss times its share of the effective
  // mass. With one vehicle, whose share is 1, each loss is the vehicle's own to the last bit.
  template <class Kind, class N, class Inputs>
  void Step(TRunStateOf<N>& t, std::vector<TRunStateOf<N>>& states, Inputs inputs) {
    t.Distance = t.Speed * t.TimeStep + t.Distance;

    N braking = 0;
    bool braked = false;
    for (std::size_t i = 0; i < states.size(); ++i) {
      const TBrakeState& state = states_[i];
      if (step_ < state.firstStep) continue;
      TRunStateOf<N>& s = states[i];
      TGroupVehicle& vehicle = *groups_[state.group];
      s.Speed = t.Speed;
      BrakeStateStep<Kind>(s, inputs(vehicle), memories_[i], vehicle.frictionScale,
                           vehicle.law ? &*vehicle.law : nullptr);
      if (s.BlockForce > 0) {
        braking = braking + N(state.share) * BrakingLoss(s);
        braked = true;
      }
    }
    if (braked) t.Speed = t.Speed - braking;

    // The running resistance is the same for every vehicle of a group: computed once per group,
    // on its first state, with the share of all its vehicles.
    N resistance = 0;
    for (const TResistanceGroup& group : resistanceGroups_) {
      TRunStateOf<N>& s = states[group.state];
      s.Speed = t.Speed;
      resistance = resistance +
                   N(group.share) * ResistanceLoss(s, inputs(*groups_[group.group]).BearingType());
    }
    t.Speed = t.Speed - resistance;

    if constexpr (Kind::kGradient) {
      N gradient = 0;
      for (std::size_t i = 0; i < states.size(); ++i) {
        const TBrakeState& state = states_[i];
        N sum = 0;
        for (long long v = 0; v < state.count; ++v)
          sum = sum + N(GradientUnder(state.firstVehicle + v, t));
        gradient =
            gradient + N(state.share) * GradientLoss(sum / N(static_cast<long double>(state.count)),
                                                     groups_[state.group]->mass,
                                                     states[i].EffectiveMass, t.TimeStep);
      }
      for (const TUnbraked& mass : unbraked_) {
        gradient =
            gradient + N(mass.share) * GradientLoss(N(GradientUnder(mass.vehicle, t)), mass.mass,
                                                    SingleOf<N>(mass.mass), t.TimeStep);
      }
      t.Speed = t.Speed - gradient;
    }

    t.ElapsedTime = t.ElapsedTime + t.TimeStep;
    for (std::size_t i = 0; i < states.size(); ++i) {
      if (step_ < states_[i].firstStep) continue;
      states[i].ElapsedTime = states[i].ElapsedTime + states[i].TimeStep;
    }
  }

  // The gradient under vehicle `v` with the train's front `t.Distance` from the braking start
  // (a vehicle behind the track's start is on its first stretch).
  template <class N>
  float GradientUnder(std::size_t v, const TRunStateOf<N>& t) {
    TVehiclePlace& place = places_[v];
    return place.position.GradientAt(t.Distance.value() - place.offset);
  }

  // As the vehicle's run: deferred, the step runs on copies in DeferredExt and is taken only
  // when no fault flag was raised; otherwise the checked step raises the first fault where it
  // arises (BrakingRun.cpp).
  template <class Kind>
  void AdvanceOneStep() {
    if (options_.faultCheck == TFaultCheck::AtEachOperation) return CheckedStep<Kind>();
    if (!inputsTaken_) TakeInputs();
    if (!inputsValid_) return CheckedStep<Kind>();

    TDeferredRunState next = std::bit_cast<TDeferredRunState>(t_);
    for (std::size_t i = 0; i < s_.size(); ++i) {
      scratch_[i] = std::bit_cast<TDeferredRunState>(s_[i]);
    }
    Step<Kind>(next, scratch_,
               [](TGroupVehicle& vehicle) -> TInputSnapshot& { return vehicle.snapshot; });
    if (FaultFlagsRaised(next, scratch_, groups_, memories_, places_)) {
      CheckedStep<Kind>();
      ClearFaultFlags(t_, s_, groups_, memories_, places_);
      return;
    }
    t_ = std::bit_cast<TRunState>(next);
    for (std::size_t i = 0; i < s_.size(); ++i) s_[i] = std::bit_cast<TRunState>(scratch_[i]);
  }

  template <class Kind>
  void CheckedStep() {
    for (TFrictionMemory& memory : memories_) memory = TFrictionMemory();
    Step<Kind>(t_, s_, [](TGroupVehicle& vehicle) -> TFieldInputs& { return vehicle.inputs; });
  }

  void TakeInputs() {
    inputsTaken_ = true;
    inputsValid_ = true;
    for (std::optional<TGroupVehicle>& vehicle : groups_) {
      if (vehicle && !vehicle->snapshot.Take(vehicle->inputs)) inputsValid_ = false;
    }
    if (FaultFlagsRaised(t_, s_, groups_, memories_, places_)) {
      ClearFaultFlags(t_, s_, groups_, memories_, places_);
    }
  }

  void ControlReturned() {
    if (!options_.fieldsFixed) inputsTaken_ = false;
  }

  // A train that gathers speed on a descent with every brake as strong as it will get, every
  // vehicle on a stretch that no later one is less steep than, does not stop (BrakingRun.cpp).
  void RefuseEndlessDescent(Single speedBeforeStep) {
    if (!(t_.Speed > speedBeforeStep)) return;
    for (const TVehiclePlace& place : places_) {
      if (!(place.position.segment().gradient < 0) || !place.position.SteepestFromHere()) return;
    }
    for (std::size_t i = 0; i < s_.size(); ++i) {
      if (step_ <= states_[i].firstStep) return;
      if (!BrakeAsStrongAsItWillGet(i)) return;
    }
    throw EVehicleDoesNotStop(GradientText(places_[firstPlace_].position.segment().text));
  }

  bool BrakeAsStrongAsItWillGet(std::size_t i) {
    const TRunState& s = s_[i];
    if (!(s.CylinderPressure == cylinderBeforeStep_[i])) return false;
    if (s.CylinderPressure >= s.MaxCylinderPressure) return true;
    if (!(s.PipePressure <= kEmptyPipePressure)) return false;
    const bool highStageAhead = groups_[states_[i].group]->inputs.RegimeR() &&
                                InKilometresPerHour(s.InitialSpeed) > kHighStageTestSpeed &&
                                !(InKilometresPerHour(t_.Speed) > kHighStageSpeed);
    return !highStageAhead;
  }

  void ReportSnapshot() {
    ControlReturned();
    const TRunState& first = s_.front();
    const bool texts = observer_.ShowsSnapshotTexts();
    if (texts) {
      observer_.ShowStatusLine(
          StatusLine({t_.ElapsedTime.value(), t_.Speed.value(), t_.Distance.value(),
                      first.PipePressure.value(), first.CylinderPressure.value()}));
    }
    observer_.ShowGauges(GaugeValue(first.PipePressure.value()),
                         GaugeValue(first.CylinderPressure.value()));
    const Ext mass = ReadNumber(groups_[states_.front().group]->fields, V::Mass);
    const Ext intensity = BrakingIntensity(first.BlockForce.value(), first.BlocksPerAxle.value(),
                                           first.AxleCount.value(), mass);
    if (texts) observer_.ShowIntensity(IntensityText(intensity));
  }

  void Probe(long long step, Single speedBeforeStep) {
    if (options_.probe == nullptr && brakes_ == nullptr) return;
    ControlReturned();
    if (options_.probe != nullptr) {
      const TRunState& first = s_.front();
      record_.Step = step;
      record_.InitialSpeed = t_.InitialSpeed.value();
      record_.ElapsedTime = t_.ElapsedTime.value();
      record_.SpeedBeforeStep = speedBeforeStep.value();
      record_.Speed = t_.Speed.value();
      record_.Distance = t_.Distance.value();
      record_.PipePressure = first.PipePressure.value();
      record_.CylinderPressure = first.CylinderPressure.value();
      record_.BlockForce = first.BlockForce.value();
      record_.Mu = first.Mu.value();
      options_.probe->Record(record_);
    }
    if (brakes_ != nullptr) {
      for (std::size_t i = 0; i < s_.size(); ++i) {
        const TRunState& s = s_[i];
        records_[i] = {step > states_[i].firstStep,
                       s.PipePressure.value(),
                       s.CylinderPressure.value(),
                       s.BlockForce.value(),
                       s.Mu.value(),
                       s.BlocksPerAxle.value() * s.AxleCount.value()};
      }
      brakes_->RecordBrakes(step, t_.ElapsedTime.value(), records_);
    }
  }

  const TTrain& train_;
  TParameterFields& settings_;
  TRunObserver& observer_;
  const TRunOptions options_;
  TTrainProbe* brakes_;
  std::vector<std::optional<TGroupVehicle>> groups_;  // none for an unbraked group
  std::vector<TBrakeState> states_;
  std::vector<TResistanceGroup> resistanceGroups_;
  std::vector<TVehiclePlace> places_;  // of every vehicle, front first
  std::vector<TUnbraked> unbraked_;
  std::size_t firstPlace_ = 0;  // of the first braked vehicle
  TTrackProfile fieldTrack_;
  const TTrackProfile* track_ = nullptr;
  bool onGradient_ = false;
  bool scaledFriction_ = false;
  bool ownLaw_ = false;  // a vehicle brakes with a law of its own
  bool inputsTaken_ = false;
  bool inputsValid_ = false;
  bool sweepStop_ = false;
  int testProgressMaximum_ = 0;
  long long step_ = 0;        // steps done in the current test
  TRunState t_;               // the train: speed, distance, time; its brake members unused
  std::vector<TRunState> s_;  // the brake states, each with the train's speed at its step
  std::vector<TDeferredRunState> scratch_;
  std::vector<TFrictionMemory> memories_;
  std::vector<Single> cylinderBeforeStep_;
  std::vector<TBrakeStateRecord> records_;
  TStepRecord record_;
};

}  // namespace

void RunTrainBrakingTest(const TTrain& train, TParameterFields& settings, TRunObserver& observer,
                         const TRunOptions& options, TTrainProbe* brakes) {
  const TFaultFlagsScope callersFlags;
  TrainRun(train, settings, observer, options, brakes).Run();
}

}  // namespace tebus
