#pragma once

// The braking test: an emergency application from an initial speed, simulated in steps of 1 ms
// until the vehicle stands, once or as a series of tests from 0 km/h up in steps of 5 km/h.
//
// Glossary: a run is one press of "Test" (RunBrakingTest); a test, or stop, is one braking from
// one initial speed until the vehicle stands; a step is 1 ms of simulated time.

#include <optional>

#include "core/Fields.h"
#include "core/FrictionLaw.h"
#include "core/RunReports.h"

namespace tebus {

class TTrackProfile;

// The duration of one step, s.
inline constexpr float kTimeStep = 0.001f;

// The run state after a time step (and at the start of each test, before the first step),
// for callers that record time histories. Single precision, as the run holds it.
struct TStepRecord {
  long long Step = 0;          // steps done in this test, 0 at its start
  float InitialSpeed = 0;      // m/s, of this test
  float ElapsedTime = 0;       // s
  float SpeedBeforeStep = 0;   // m/s, at the start of this step (the speed itself at step 0)
  float Speed = 0;             // m/s
  float Distance = 0;          // m
  float PipePressure = 0;      // bar
  float CylinderPressure = 0;  // bar
  float BlockForce = 0;        // kN on one block
  float Mu = 0;                // block friction coefficient
};

// An optional per-step listener. It only receives copies of the state, so it cannot change what
// the run computes.
class TStepProbe {
 public:
  virtual ~TStepProbe() = default;
  virtual void Record(const TStepRecord& record) = 0;
  // Whether the run's fields may read otherwise after a call of Record: a probe that hands
  // control to other code (an event loop, say) may let it change them, and the run then reads
  // the fields a step needs again. A probe that only keeps what it receives says no, and spares
  // a run whose fields are not held fixed (the window's) that reading after every step.
  virtual bool MayChangeFields() const { return true; }
};

struct TRunOptions {
  TStepProbe* probe = nullptr;
  // A test still moving after this many steps is aborted with ERunTooLong (10 000 000 steps are
  // 10 000 s of simulated braking, far beyond any real test).
  long long maxStepsPerStop = 10'000'000;
  // A series that would go on after this many tests is aborted with ESeriesTooLong: 200 tests
  // reach 995 km/h, far beyond any rail vehicle, and already take seconds to run.
  long long maxTestsPerSeries = 200;
  // How the floating-point faults of a time step are found. AtEachOperation: every operation is
  // checked as it is done and every field is read at the moment the step needs it, the plainest
  // form of the run. Deferred: the steps are computed unchecked from field values read once
  // between two reports, and the processor's exception flags are tested before anything they
  // computed leaves the run (a report, a probe other than the assessment's collector, an error,
  // the test's end); steps among which one faulted are computed again the checked way, so the
  // reports, results and errors are the same to the last bit, at a fraction of the cost.
  TFaultCheck faultCheck = TFaultCheck::Deferred;
  // The gradient of the track every test of the run brakes on (TrackProfile.h). None: the
  // profile of one segment that the field "Gradient" gives, read at the run's start.
  const TTrackProfile* track = nullptr;
  // Whether the fields and the decimal mark stay as they are until the run ends. Unset, the run
  // expects any observer's report or probe record to change them, as a listener may, and reads
  // the fields a step needs again after each. A caller whose fields nothing else reaches while
  // the run goes on (tebus-cli, a study's sample, a compared vehicle) sets it: the fields a step
  // needs are then read once per run, and every step computes from those values. The reports,
  // results and errors are the same either way.
  bool fieldsFixed = false;
};

// Runs the braking test described by `fields` and reports it through `observer`. Every field is
// read at the moment it is needed (with `options.fieldsFixed`, a step's fields once, their values
// serving every step). Leaves with the error (a text that does not parse, a
// floating-point fault, a test that does not stop: EVehicleDoesNotStop on a descent as soon as
// it is certain, ERunTooLong otherwise) the moment one occurs, without any further observer
// call.
void RunBrakingTest(TParameterFields& fields, TRunObserver& observer,
                    const TRunOptions& options = {});

// The speeds and forces on one block at which a run of `fields` evaluates the friction
// coefficient: up to the series' highest initial speed, and from the force at an empty cylinder
// to that at the maximum pressure and the one filling step that may pass it . Nothing when a field
// does not read or a force is not finite: the run then raises that error itself. The run checks the
// user's friction law over this range before its first step; the window's dialog of the law checks
// it so too.
std::optional<TFrictionLawRange> RunFrictionLawRange(TParameterFields& fields);

// How many tests a run makes from the test speed `testSpeed` (km/h), with or without the sweep,
// counted in the run's own single-precision steps; `limit` + 1 when the run would go past
// `limit` tests and raise ESeriesTooLong. Lets a caller refuse a series before its first test.
// Raises what converting the speed raises in the run.
long long SeriesTestCount(Ext testSpeed, bool sweep, long long limit);

// Raises the run's own ESeriesTooLong, with its own message, when the run of `fields` would
// raise it after its `options.maxTestsPerSeries` tests: tebus-cli and the window refuse such a
// series before its first test instead of after minutes of work. A test speed that is no number
// is left to the run, which raises its own error for it.
void RefuseOverlongSeries(TParameterFields& fields, const TRunOptions& options = {});

}  // namespace tebus
