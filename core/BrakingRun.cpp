#include "core/BrakingRun.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>

#include "core/AssessmentCollector.h"
#include "core/BrakeStep.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/FaultFlags.h"
#include "core/Friction.h"
#include "core/FrictionLaw.h"
#include "core/StepsAhead.h"
#include "core/TrackProfile.h"
#include "core/Units.h"
#include "core/UpperVectorState.h"
#include "core/Vehicle.h"

namespace tebus {

namespace {

using V = TVehicleParameters;
using T = TTestSettings;
using namespace brake_step;

// Each member the probe's copy moves stands at the same distance from the first member of its
// block in the state and in the record.
constexpr std::size_t kInStateSpeeds = offsetof(TRunState, InitialSpeed);
constexpr std::size_t kInRecordSpeeds = offsetof(TStepRecord, InitialSpeed);
constexpr std::size_t kInStateMotion = offsetof(TRunState, Speed);
constexpr std::size_t kInRecordMotion = offsetof(TStepRecord, Speed);
static_assert(sizeof(Single) == sizeof(float));
static_assert(offsetof(TRunState, ElapsedTime) - kInStateSpeeds ==
              offsetof(TStepRecord, ElapsedTime) - kInRecordSpeeds);
static_assert(offsetof(TRunState, Distance) - kInStateMotion ==
              offsetof(TStepRecord, Distance) - kInRecordMotion);
static_assert(offsetof(TRunState, PipePressure) - kInStateMotion ==
              offsetof(TStepRecord, PipePressure) - kInRecordMotion);
static_assert(offsetof(TRunState, CylinderPressure) - kInStateMotion ==
              offsetof(TStepRecord, CylinderPressure) - kInRecordMotion);
static_assert(offsetof(TRunState, BlockForce) - kInStateMotion ==
              offsetof(TStepRecord, BlockForce) - kInRecordMotion);
static_assert(offsetof(TRunState, Mu) - kInStateMotion ==
              offsetof(TStepRecord, Mu) - kInRecordMotion);

// The state after step `step` as the probe receives it, in `record`. Copied member by member,
// with the compiler's shuffles, it cost some 13 more instructions a step (callgrind, tebus-cli
// run), more than a third of what the assessment's probe itself does with it.
void RecordOf(const TRunState& s, long long step, Single speedBeforeStep, TStepRecord& record) {
  record.Step = step;
  std::memcpy(&record.InitialSpeed, &s.InitialSpeed, 2 * sizeof(float));
  record.SpeedBeforeStep = speedBeforeStep.value();
  std::memcpy(&record.Speed, &s.Speed, 6 * sizeof(float));
}

// What a run may compute beyond a step on level track with the formulas' own friction, read once
// per run: the gradient under the vehicle, the scale of the friction coefficient and the user's
// friction law. Single precision, as the run holds every value it reads once.
struct TStepAdditions {
  float Mass = 0;  // t, the static mass, whose weight the gradient takes along the track
  float FrictionScale = 1;
  TTrackProfile::Position track;
  const TFrictionLaw* law = nullptr;
};

// One millisecond of braking: the vehicle moves on, its brake takes its step (BrakeStateStep)
// and the vehicle loses speed to its blocks, its running resistance and the gradient. Where the
// compiler places it: forced in line (always_inline), the checked step's code came out 12 %
// slower.
template <class Kind, class N, class Inputs>
void Step(TRunStateOf<N>& s, Inputs& in, TFrictionMemory& frictionMemory,
          TStepAdditions& additions) {
  s.Distance = s.Speed * s.TimeStep + s.Distance;

  BrakeStateStep<Kind>(s, in, frictionMemory, additions.FrictionScale, additions.law);

  // The blocks brake only while they press on the wheels (kN / t = m/s²).
  if (s.BlockForce > 0) s.Speed = s.Speed - BrakingLoss(s);

  s.Speed = s.Speed - ResistanceLoss(s, in.BearingType());

  // The gradient under the vehicle, in ‰.
  if constexpr (Kind::kGradient) {
    const N gradient = additions.track.GradientAt(s.Distance.value());
    s.Speed = s.Speed - GradientLoss(gradient, additions.Mass, s.EffectiveMass, s.TimeStep);
  }
  s.ElapsedTime = s.ElapsedTime + s.TimeStep;
}

class BrakingRun {
 public:
  BrakingRun(TParameterFields& fields, TRunObserver& observer, const TRunOptions& options)
      : fields_(fields),
        observer_(observer),
        options_(options),
        collector_(dynamic_cast<TAssessmentCollector*>(options.probe)),
        probeMayChangeFields_(options.probe != nullptr && options.probe->MayChangeFields()),
        fieldInputs_(fields) {}

  void Run() {
    observer_.BeginRun();
    s_.InitialSpeed = TestSpeedInMetresPerSecond();
    observer_.ResetTestProgress(TestProgressMaximum(s_.InitialSpeed.value()));
    s_.CylinderArea = tebus::CylinderArea(fields_.ReadText(V::CylinderSize));
    s_.MaxCylinderPressure = Read(V::MaxCylinderPressure);
    const Ext mass = Read(V::Mass);
    const Ext ownMass = Read(V::OwnMass);
    const Ext rotatingMassPercent = Read(V::RotatingMassPercent);
    s_.EffectiveMass = tebus::EffectiveMass(mass, ownMass, rotatingMassPercent);
    s_.AxleCount = Read(V::AxleCount);
    s_.BlocksPerAxle = Read(V::BlocksPerAxle);
    ReadAdditions(mass);
    if (fields_.ReadFlag(T::ClearResults)) observer_.ClearResultList();
    s_.InitialSpeed = 0.0f;

    // Without the sweep the test start sets the initial speed from the test speed, and the step
    // after the test lifts it beyond the bound. At a speed so high that 5 km/h vanish in single
    // precision it does not, so a run without the sweep also ends after its one test.
    while (SeriesReaches(s_.InitialSpeed)) {
      if (tests_ > 0 && !sweepStop_) break;
      if (tests_ == options_.maxTestsPerSeries) throw ESeriesTooLong(options_.maxTestsPerSeries);
      RunStop();
      ++tests_;
      s_.InitialSpeed = NextInitialSpeed();
    }
    ReportSnapshot();
    observer_.EndRun();
  }

 private:
  Ext Read(TFieldId field) { return ReadNumber(fields_, field); }

  // The friction scale, the user's friction law, then the gradient (only when the run is given no
  // track). A scale of 1, a built-in formula and a level track add nothing to a step.
  void ReadAdditions(Ext mass) {
    additions_.FrictionScale = Single(Read(V::FrictionScale)).value();
    scaledFriction_ = additions_.FrictionScale != 1;
    ReadFrictionLaw();
    if (options_.track == nullptr) {
      const Single gradient = Read(T::Gradient);
      fieldTrack_ = UniformTrack(gradient.value(), fields_.ReadText(T::Gradient));
    }
    const TTrackProfile& track = options_.track != nullptr ? *options_.track : fieldTrack_;
    onGradient_ = !track.level();
    additions_.track = TTrackProfile::Position(track);
    if (onGradient_) additions_.Mass = Single(mass).value();
  }

  // The law of the item "Własne prawo tarcia", refused before the first step when it gives a
  // negative, infinite or undefined μ where the run will use it. Without a law the item is an
  // index without a formula, as it always was: μ keeps its value.
  void ReadFrictionLaw() {
    if (fields_.ReadItemIndex(V::BlockMaterial) != kOwnFrictionLaw) return;
    const std::string text = fields_.ReadText(V::FrictionLaw);
    if (NoFrictionLaw(text)) return;
    frictionLaw_ = ParseFrictionLaw(text);
    if (const std::optional<TFrictionLawRange> range = RunFrictionLawRange(fields_)) {
      RefuseFrictionLawOutside(*frictionLaw_, *range);
    }
    additions_.law = &*frictionLaw_;
  }

  // Whether the series holds a test from `initialSpeed`, and the initial speed of the test after
  // this one: the series' loop and the stops computed ahead (NextStopStart) ask the same.
  bool SeriesReaches(Single initialSpeed) {
    return TestSpeedInMetresPerSecond() + kSeriesTolerance >= initialSpeed;
  }
  Single NextInitialSpeed() const { return s_.InitialSpeed + kSeriesStep; }

  Ext TestSpeedInMetresPerSecond() {
    return Read(T::TestSpeed) * kMetresPerSecondPerKilometrePerHour;
  }

  void RunStop() {
    s_.Distance = 0.0f;
    s_.ElapsedTime = 0.0f;
    s_.PipePressure = kFullPipePressure;
    s_.CylinderPressure = 0.0f;
    sweepStop_ = fields_.ReadFlag(T::SpeedSweep);
    if (!sweepStop_) s_.InitialSpeed = TestSpeedInMetresPerSecond();
    s_.Speed = s_.InitialSpeed;
    testProgressMaximum_ = TestProgressMaximum(s_.InitialSpeed.value());
    observer_.ResetTestProgress(testProgressMaximum_);
    ControlReturned();
    additions_.track.Reset();

    Probe(0, s_.Speed);
    if (onGradient_) {
      StepWithScale<true>();
    } else {
      StepWithScale<false>();
    }

    const TTestResult result{s_.InitialSpeed.value(), s_.Distance.value(), s_.ElapsedTime.value(),
                             s_.BlockForce.value()};
    observer_.AddResult(result);
    observer_.AddResultRow(ResultRow(result));
    const Ext testSpeed = Read(T::TestSpeed);
    observer_.SetOverallProgress(OverallProgress(s_.InitialSpeed.value(), testSpeed));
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
    if (additions_.law != nullptr) {
      StepWithFaultCheck<TStepKind<Gradient, ScaledFriction, true>>();
    } else {
      StepWithFaultCheck<TStepKind<Gradient, ScaledFriction, false>>();
    }
  }

  // A loop of its own for each way of checking the faults, so that neither tests the way at
  // every step nor carries the other's code (3 instructions a step fewer in a deferred run).
  template <class Kind>
  void StepWithFaultCheck() {
    if (options_.faultCheck == TFaultCheck::AtEachOperation) {
      StepUntilStopped<Kind, false>();
    } else {
      StepUntilStopped<Kind, true>();
    }
  }

  template <class Kind, bool Deferred>
  void StepUntilStopped() {
    long long steps = 0;
    copy_ = std::bit_cast<TDeferredRunState>(s_);  // from here only the steps change the state
    settled_ = s_;
    ClearUpperVectorState();
    if constexpr (Deferred && !Kind::kGradient && !Kind::kOwnLaw) {
      ComputeStepsAhead<Kind>();
      steps = TakeStepsAhead<Kind>();
      // Told that the count is not negative, the compiler leaves out the collector's test for the
      // stop's start (step 0) from every step, as when the count began at 0 (2 instructions).
      if (steps < 0) __builtin_unreachable();
    }
    while (s_.Speed > 0) {
      if (steps == options_.maxStepsPerStop) {
        SettleSteps<Kind, Deferred>();
        throw ERunTooLong(options_.maxStepsPerStop / 1000);
      }
      const Single speedBeforeStep = s_.Speed;
      if constexpr (Kind::kGradient) {
        const Single cylinderBeforeStep = s_.CylinderPressure;
        AdvanceOneStep<Kind, Deferred>();
        ++steps;
        if constexpr (Kind::kOwnLaw) RefuseNegativeFriction<Kind, Deferred>(speedBeforeStep);
        Probe<Kind, Deferred>(steps, speedBeforeStep);
        RefuseEndlessDescent<Kind, Deferred>(speedBeforeStep, cylinderBeforeStep);
      } else {
        AdvanceOneStep<Kind, Deferred>();
        ++steps;
        if constexpr (Kind::kOwnLaw) RefuseNegativeFriction<Kind, Deferred>(speedBeforeStep);
        Probe<Kind, Deferred>(steps, speedBeforeStep);
      }
      ReportWhatIsDue<Kind, Deferred>();
    }
    SettleSteps<Kind, Deferred>();
  }

  // The reports due after a step, at the elapsed time it reached.
  template <class Kind, bool Deferred>
  void ReportWhatIsDue() {
    if (TestProgressDue(s_.ElapsedTime.value())) {
      Report<Kind, Deferred>([this] {
        observer_.SetTestProgress(TestProgressPosition(testProgressMaximum_, s_.Speed.value()));
      });
    }
    if (SnapshotDue(s_.ElapsedTime.value())) Report<Kind, Deferred>([this] { ReportSnapshot(); });
  }

  // A report of the step loop: the steps are settled before it, and after it the fields may
  // have changed and the vector registers' upper halves are left unused again.
  template <class Kind, bool Deferred, class Show>
  void Report(const Show& show) {
    SettleSteps<Kind, Deferred>();
    ControlReturned();
    show();
    ClearUpperVectorState();
  }

  // The user's law was checked from 0 km/h to the test speed before the run; a descent may make
  // the vehicle faster than that, where the law may give a negative μ. The step that met one is
  // not shown.
  template <class Kind, bool Deferred>
  void RefuseNegativeFriction(Single speedBeforeStep) {
    if (!(s_.Mu < 0)) return;
    SettleSteps<Kind, Deferred>();
    if (fieldInputs_.BlockMaterial() != kOwnFrictionLaw) return;
    tebus::RefuseNegativeFriction(*additions_.law, s_.Mu.value(),
                                  InKilometresPerHour(speedBeforeStep).value(),
                                  s_.BlockForce.value());
  }

  // A vehicle that gathers speed on a descent with its brake as strong as it will get does not
  // stop: from here on its speed changes by a law of the speed alone. The block force stays; the
  // friction coefficient is a function of the speed and the block force ("P10 EU07" also of the
  // time, which only lowers it), the running resistance one of the speed, and no later stretch of
  // the track is less steep. A speed that such a law makes rise never falls back below the speed
  // it rose from, so the test ends here rather than at the step bound.
  template <class Kind, bool Deferred>
  void RefuseEndlessDescent(Single speedBeforeStep, Single cylinderBeforeStep) {
    if (!(s_.Speed > speedBeforeStep)) return;
    const TTrackProfile::Position& position = additions_.track;
    if (!(position.segment().gradient < 0) || !position.SteepestFromHere()) return;
    SettleSteps<Kind, Deferred>();
    if (!BrakeAsStrongAsItWillGet(cylinderBeforeStep)) return;
    throw EVehicleDoesNotStop(GradientText(position.segment().text));
  }

  // The cylinder pressure stays while the speed rises: this step left it as it was, and it fills
  // no further, being full, or with the pipe empty (so its target stays) and no high stage of
  // regime R to open above 50 km/h. Regime R releases only below 50 km/h and above 2 bar, where
  // a step changes the pressure; a rising speed does not come back there.
  bool BrakeAsStrongAsItWillGet(Single cylinderBeforeStep) {
    if (!(s_.CylinderPressure == cylinderBeforeStep)) return false;
    if (s_.CylinderPressure >= s_.MaxCylinderPressure) return true;
    if (!(s_.PipePressure <= kEmptyPipePressure)) return false;
    const bool highStageAhead = fieldInputs_.RegimeR() &&
                                InKilometresPerHour(s_.InitialSpeed) > kHighStageTestSpeed &&
                                !(InKilometresPerHour(s_.Speed) > kHighStageSpeed);
    return !highStageAhead;
  }

  // One step, with its floating-point faults raised at the operation where they arise.
  //
  // Deferred, the step runs on the copy of the state in DeferredExt (copy_) with the field values
  // of the snapshot, and the state takes the copy's result; the fault flags are tested when the
  // steps are settled (SettleSteps), before anything of them leaves the run.
  template <class Kind, bool Deferred>
  void AdvanceOneStep() {
    if constexpr (!Deferred) return CheckedStep<Kind>();
    if (!inputsTaken_) TakeInputs();
    if (!inputsValid_) {
      CheckedStep<Kind>();  // it raises the error
      copy_ = std::bit_cast<TDeferredRunState>(s_);
      settled_ = s_;
      return;
    }

    Step<Kind>(copy_, snapshot_, frictionMemory_, additions_);
    s_ = std::bit_cast<TRunState>(copy_);
    ++pendingSteps_;
  }

  // The series of a run that nothing watches step by step (no probe; level track, a formula's
  // friction, its fields held fixed: `tebus-cli trace --sweep`) is computed two stops at a time
  // (StepsAhead.h): at a stop's start, its steps not yet computed (all, or those beyond what was
  // computed beside the stop before) beside as many of the next stop's. Each stop's run then takes
  // the steps computed ahead, looking only at those after which a report is due and at the last
  // one, and computes any further steps itself. The next stop's start is the state at this one's
  // start with the series' next initial speed; its run takes the steps only when it starts there.
  // Apart from the step loops: in line, it changed how the compiler laid them out (5 instructions
  // a step more).
  template <class Kind>
  [[gnu::noinline]] void ComputeStepsAhead() {
    thisStop_.Clear();
    std::swap(thisStop_, nextStop_);
    if (!options_.fieldsFixed || options_.probe != nullptr) return thisStop_.Clear();
    if (!inputsTaken_) TakeInputs();
    if (!inputsValid_) return thisStop_.Clear();
    if (!thisStop_.StartsAt(s_, StepStoresMu())) {
      thisStop_.Clear();
      thisStop_.start = s_;
    }
    const std::optional<TRunState> next = NextStopStart();
    if (!next) return;
    nextStop_.start = *next;
    try {
      ComputeSideBySide<TInputSnapshot, TStepAdditions>(
          {thisStop_, snapshot_, additions_, options_.maxStepsPerStop},
          {nextStop_, snapshot_, additions_, options_.maxStepsPerStop},
          // In line here (flatten), the deferred step has one caller left, the step loop, where
          // the compiler puts it in line too; called from both places, it cost 19 instructions
          // a step of every deferred run.
          [](auto& state, auto& inputs, auto& memory, auto& additions)
              __attribute__((flatten)) { Step<Kind>(state, inputs, memory, additions); },
          [](const TDeferredRunState& state) {
            const float t = state.ElapsedTime.value();
            return ReportMayBeDue(t) && (TestProgressDue(t) || SnapshotDue(t));
          });
    } catch (const std::bad_alloc&) {
      // No room for the steps: the runs compute them themselves.
      thisStop_.Clear();
      nextStop_.Clear();
    }
  }

  // Where the series' next stop starts, if one follows this one.
  std::optional<TRunState> NextStopStart() {
    if (!sweepStop_ || tests_ + 1 >= options_.maxTestsPerSeries) return std::nullopt;
    TRunState next = s_;
    next.InitialSpeed = NextInitialSpeed();
    if (!SeriesReaches(next.InitialSpeed)) return std::nullopt;
    next.Speed = next.InitialSpeed;
    return next;
  }

  // Whether a step stores μ (StepFriction): it does for a material with a formula and for the
  // user's law when the run has one; otherwise μ keeps its value.
  bool StepStoresMu() const {
    const int material = snapshot_.BlockMaterial();
    return (material >= 0 && material < kBlockMaterialCount) ||
           (material == kOwnFrictionLaw && additions_.law != nullptr);
  }

  // This stop's steps computed ahead, taken as the step loop takes its own (no probe watches them,
  // and on level track with a formula's friction nothing is checked after a step): the run looks
  // only at those after which a report is due and at the last one, and passes over the others, as
  // nothing of them leaves the run. Returns the number of steps taken.
  // Apart from the step loops, as ComputeStepsAhead.
  template <class Kind>
  [[gnu::noinline]] long long TakeStepsAhead() {
    long long steps = 0;
    while (thisStop_.HoldsNextStep() && s_.Speed > 0) {
      const std::size_t passed = thisStop_.UnmarkedSteps();
      thisStop_.PassOver(passed);
      const TMotion& motion = thisStop_.TakeNextStep();
      CopyMotion(motion, copy_);
      CopyMotion(motion, s_);
      const long long taken = static_cast<long long>(passed) + 1;
      steps += taken;
      pendingSteps_ += taken;
      ReportWhatIsDue<Kind, true>();
    }
    return steps;
  }

  // The deferred steps since the last settling are settled before anything they computed leaves
  // the run: before a report, the probe (unless it is the assessment's collector, which only
  // keeps what it is given for a test an error leaves without its assessment), an error of the
  // run's own, and the stop's end. The fault flags are tested once for all of them. No flag
  // raised: no operation faulted, and the state holds exactly what the checked steps compute.
  // A flag raised: the checked steps run again from the state before the first of them, reading
  // their fields when they need them; they raise the first fault (or the conversion error of a
  // field that comes before it) where it arises. They end without an error only when the flag
  // came from elsewhere (a report's or the collector's own arithmetic, say); the state then
  // holds what it held, and the flags are lowered for the steps to come.
  template <class Kind, bool Deferred>
  void SettleSteps() {
    if constexpr (!Deferred) return;
    if (pendingSteps_ == 0) return;
    if (FaultFlagsRaised(copy_, snapshot_, frictionMemory_, additions_)) [[unlikely]] {
      StepAgainChecked<Kind>();
    }
    settled_ = s_;
    pendingSteps_ = 0;
  }

  // Apart from the step loops: written in line, its checked steps changed how the compiler laid
  // out the run checked at each operation, some 60 instructions a step more.
  template <class Kind>
  [[gnu::noinline, gnu::cold]] void StepAgainChecked() {
    s_ = settled_;
    for (long long i = 0; i < pendingSteps_; ++i) CheckedStep<Kind>();
    ClearFaultFlags(s_, snapshot_, frictionMemory_, additions_);
    copy_ = std::bit_cast<TDeferredRunState>(s_);
  }

  // The plainest step: nothing kept from other steps.
  template <class Kind>
  void CheckedStep() {
    TFrictionMemory noMemory;
    Step<Kind>(s_, fieldInputs_, noMemory, additions_);
  }

  // The fields cannot change while the run computes: they change only when control leaves the
  // run, in an observer's report or the probe (and reading a field changes nothing), and not even
  // then when the caller holds them fixed. So one reading of a step's fields serves every step
  // until the next report or probe, or until the run ends. A field that fails to read leaves the
  // snapshot invalid: the steps then read their fields themselves, so the error comes at the
  // operation where it comes in the checked run.
  // No step is pending then: control leaves the run only once they are settled.
  void TakeInputs() {
    inputsTaken_ = true;
    inputsValid_ = snapshot_.Take(fieldInputs_);
    // Flags raised by the report's own arithmetic would only make the steps up to the next
    // settling run twice.
    if (FaultFlagsRaised(s_, snapshot_, frictionMemory_, additions_)) {
      ClearFaultFlags(s_, snapshot_, frictionMemory_, additions_);
    }
  }

  // Control is back from a report or the probe, where the fields may have changed unless the
  // caller holds them fixed: the next step then reads them again.
  void ControlReturned() {
    if (!options_.fieldsFixed) inputsTaken_ = false;
  }

  void ReportSnapshot() {
    ControlReturned();
    const bool texts = observer_.ShowsSnapshotTexts();
    if (texts) {
      observer_.ShowStatusLine(
          StatusLine({s_.ElapsedTime.value(), s_.Speed.value(), s_.Distance.value(),
                      s_.PipePressure.value(), s_.CylinderPressure.value()}));
    }
    observer_.ShowGauges(GaugeValue(s_.PipePressure.value()),
                         GaugeValue(s_.CylinderPressure.value()));
    const Ext mass = Read(V::Mass);
    const Ext intensity = BrakingIntensity(s_.BlockForce.value(), s_.BlocksPerAxle.value(),
                                           s_.AxleCount.value(), mass);
    if (texts) observer_.ShowIntensity(IntensityText(intensity));
  }

  // Inlined into every kind of step loop: a run without a probe (trace) pays one test a step
  // (left to the inliner, with eight kinds of loop it became a call: 5 instructions a step).
  // The assessment's collector, the probe of nearly every run, takes the state's values as they
  // are: the record's copy and the virtual call cost 14 instructions a step. Its code stands
  // apart from the loop (unlikely only in that sense): in line, it changed how the compiler laid
  // out every loop, and a run without a probe took 5 instructions a step more.
  // Every probe but the collector receives settled steps (at a test's start none is pending, and
  // any kind of step serves).
  template <class Kind = TStepKind<false, false, false>, bool Deferred = false>
  [[gnu::always_inline]] void Probe(long long step, Single speedBeforeStep) {
    if (options_.probe == nullptr) return;
    if (collector_ != nullptr) [[unlikely]] {
      // The collector reads no field and changes none.
      collector_->Take(step, s_.ElapsedTime.value(), speedBeforeStep.value(), s_.Speed.value(),
                       s_.CylinderPressure.value(), s_.BlockForce.value(), s_.Mu.value());
      return;
    }
    SettleSteps<Kind, Deferred>();
    if (probeMayChangeFields_) ControlReturned();
    RecordOf(s_, step, speedBeforeStep, record_);
    options_.probe->Record(record_);
  }

  TParameterFields& fields_;
  TRunObserver& observer_;
  const TRunOptions options_;
  TAssessmentCollector* const collector_;  // the probe, when it is the assessment's collector
  const bool probeMayChangeFields_;
  TFieldInputs fieldInputs_;
  TInputSnapshot snapshot_;
  TFrictionMemory frictionMemory_;
  bool inputsTaken_ = false;
  bool inputsValid_ = false;
  int testProgressMaximum_ = 0;
  bool sweepStop_ = false;    // whether the latest stop started from the series' initial speed
  TTrackProfile fieldTrack_;  // the profile of the field "Gradient", when no track is given
  TStepAdditions additions_{.track = TTrackProfile::Position(fieldTrack_)};
  bool onGradient_ = false;
  bool scaledFriction_ = false;
  std::optional<TFrictionLaw> frictionLaw_;
  // The run state at its run-start values.
  TRunState s_;
  // The deferred steps' copy of the state, equal to it between the steps of a stop. Each step
  // reads what the one before stored there, value by value. (Copied from the state at every
  // step, the speed came back through a 16-byte load of values just stored one by one, which
  // waits until those stores reach the cache, and every step waits on the speed before it.)
  TDeferredRunState copy_;
  // The state before the first of the deferred steps not yet settled, and their number.
  TRunState settled_;
  long long pendingSteps_ = 0;
  long long tests_ = 0;  // the series' tests begun before this one
  TStopAhead thisStop_;  // this stop's steps computed ahead, taken one by one
  TStopAhead nextStop_;  // the next stop's, computed beside this one's
  TStepRecord record_;   // what the probe receives, kept from step to step
};

}  // namespace

// The force on one block as a step computes it, at the cylinder pressure `pressure`, with the
// values the run reads once rounded to single precision as it holds them.
std::optional<TFrictionLawRange> RunFrictionLawRange(TParameterFields& fields) {
  try {
    const auto number = [&](TFieldId field) { return ReadNumber(fields, field).value(); };
    const auto single = [&](TFieldId field) {
      return static_cast<long double>(Single(ReadNumber(fields, field)).value());
    };
    const long double area = CylinderArea(fields.ReadText(V::CylinderSize));
    const long double blocks = single(V::BlocksPerAxle);
    const long double axles = single(V::AxleCount);
    const long double maxPressure = single(V::MaxCylinderPressure);
    const long double spring = number(V::SpringForce);
    const long double cylinders = number(V::CylinderCount);
    const long double ratio = number(V::RiggingRatio);
    const long double adjuster = number(V::AdjusterForce);
    const long double efficiency = number(V::RiggingEfficiency);
    const auto blockForce = [&](long double pressure) {
      return ((pressure * area - spring) * cylinders * ratio / blocks / axles -
              kAdjusterShare * adjuster) *
             efficiency;
    };
    const TFrictionLawRange range{
        .maxSpeedKmh =
            number(T::TestSpeed) + kSeriesTolerance * kKilometresPerHourPerMetrePerSecond,
        .minBlockForce = blockForce(0),
        .maxBlockForce = blockForce(maxPressure + kTimeStep)};
    if (!std::isfinite(range.minBlockForce) || !std::isfinite(range.maxBlockForce) ||
        !std::isfinite(range.maxSpeedKmh)) {
      return std::nullopt;
    }
    return range;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

void RunBrakingTest(TParameterFields& fields, TRunObserver& observer, const TRunOptions& options) {
  const TFaultFlagsScope callersFlags;
  BrakingRun(fields, observer, options).Run();
}

// The loop of BrakingRun::Run without its stops: a stop of the series leaves the initial speed
// as it found it, and the one stop without the sweep ends the run.
long long SeriesTestCount(Ext testSpeed, bool sweep, long long limit) {
  const Ext bound = testSpeed * kMetresPerSecondPerKilometrePerHour + kSeriesTolerance;
  Single initialSpeed = 0.0f;
  long long tests = 0;
  while (bound >= initialSpeed) {
    if (tests > 0 && !sweep) break;
    if (tests == limit) return limit + 1;
    ++tests;
    initialSpeed = initialSpeed + kSeriesStep;
  }
  return tests;
}

void RefuseOverlongSeries(TParameterFields& fields, const TRunOptions& options) {
  long long tests = 0;
  try {
    tests = SeriesTestCount(ParseDecimal(fields.ReadText(T::TestSpeed)),
                            fields.ReadFlag(T::SpeedSweep), options.maxTestsPerSeries);
  } catch (const Exception&) {
    return;  // the run raises the same
  }
  if (tests > options.maxTestsPerSeries) throw ESeriesTooLong(options.maxTestsPerSeries);
}

}  // namespace tebus
