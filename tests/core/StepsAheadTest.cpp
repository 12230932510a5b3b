// A series whose fields are held fixed and that no probe watches is computed two stops at a time,
// ahead of the stops' own runs (core/StepsAhead.h). It must report what the run checked at each
// operation reports, call for call and to the last bit, and end with the same error at the same
// place. (A fault of a step mostly leaves a NaN that the run's own comparisons record in the
// flags again; ComputeSideBySide's own dropping of faulted steps is tested on its own below.)

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Assignment.h"
#include "core/BrakingRun.h"
#include "core/FieldTable.h"
#include "core/StepsAhead.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/RunOutcome.h"
#include "tests/support/SameBits.h"

namespace tebus {
namespace {

struct SeriesCase {
  const char* name;
  std::vector<std::string> assignments;  // on top of the stock vehicle's series
  long long maxStepsPerStop = TRunOptions{}.maxStepsPerStop;
  long long maxTestsPerSeries = TRunOptions{}.maxTestsPerSeries;
};

void PrintTo(const SeriesCase& c, std::ostream* out) {
  *out << c.name;
}

struct SeriesOutcome {
  std::string error;
  std::vector<std::string> calls;
  std::vector<TTestResult> results;
};

SeriesOutcome RunSeries(const SeriesCase& c, TFaultCheck check) {
  FieldTable fields;
  fields.WriteFlag(TTestSettings::SpeedSweep, true);
  for (const std::string& text : c.assignments) ApplyAssignment(fields, ParseAssignment(text));
  RecordingObserver observer;
  SeriesOutcome outcome;
  outcome.error = RunError(fields, observer,
                           {.maxStepsPerStop = c.maxStepsPerStop,
                            .maxTestsPerSeries = c.maxTestsPerSeries,
                            .faultCheck = check,
                            .fieldsFixed = true});
  outcome.calls = observer.calls;
  outcome.results = observer.results;
  return outcome;
}

class SeriesTwoStopsAtATime : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesTwoStopsAtATime, ReportsWhatTheCheckedRunReports) {
  DecimalMarkScope comma(",");
  const SeriesOutcome checked = RunSeries(GetParam(), TFaultCheck::AtEachOperation);
  const SeriesOutcome deferred = RunSeries(GetParam(), TFaultCheck::Deferred);
  EXPECT_EQ(deferred.error, checked.error);
  ASSERT_EQ(deferred.calls, checked.calls);
  ASSERT_EQ(deferred.results.size(), checked.results.size());
  for (std::size_t i = 0; i < checked.results.size(); ++i) {
    EXPECT_TRUE(SameBits(deferred.results[i], checked.results[i])) << "test " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesTwoStopsAtATime,
    ::testing::Values(SeriesCase{"StockTo100", {}},
                      // The high stage of regime R fills only in the tests from above 69 km/h.
                      SeriesCase{"RegimeRTo160", {"RegimeR=1", "TestSpeed=160"}},
                      // Without a formula μ keeps its value from one test to the next.
                      SeriesCase{"ListEntryWithoutAFormula", {"BlockMaterial=10"}},
                      SeriesCase{"FrictionFallingWithTime", {"BlockMaterial=2", "TestSpeed=60"}},
                      SeriesCase{"ScaledFriction", {"FrictionScale=0,9", "TestSpeed=60"}},
                      // Stops of over 300 s: more steps than are computed ahead.
                      SeriesCase{"StopsLongerThanComputedAhead",
                                 {"RiggingEfficiency=0,01", "TestSpeed=40"}},
                      // The stop from 65 km/h passes the bound on its steps, partly computed beside
                      // the one before.
                      SeriesCase{"StepBoundInALaterStop", {}, 20000},
                      SeriesCase{"SeriesBound", {}, TRunOptions{}.maxStepsPerStop, 6},
                      // Both stops of the first pair fault in their first step.
                      SeriesCase{"FaultInTheFirstStep", {"Mass=0", "OwnMass=0"}},
                      // Only the stop from 70 km/h faults, computed beside the one from 65 km/h:
                      // the high stage of regime R fills its cylinder to a block force beyond the
                      // single range (the friction scaled down so that such forces brake as usual).
                      SeriesCase{"FaultOnlyInTheStopComputedAhead",
                                 {"RegimeR=1", "BlockMaterial=6", "SpringForce=0",
                                  "AdjusterForce=0", "FrictionScale=1e-37", "RiggingRatio=2e38"}}),
    [](const ::testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

// ComputeSideBySide on its own, with a step that counts down the speed and faults where asked.
struct CountingInputs {
  int faultAtStep = -1;
  int steps = 0;
};
struct NoAdditions {};

void CountDown(brake_step::TDeferredRunState& state, CountingInputs& inputs, TFrictionMemory&,
               NoAdditions&) {
  state.ElapsedTime = DeferredExt(state.ElapsedTime) + DeferredExt(state.TimeStep);
  state.Speed = DeferredExt(state.Speed) - DeferredExt(1);
  if (++inputs.steps == inputs.faultAtStep) {
    const DeferredExt huge = 1e4000L;
    state.Distance = huge * huge;  // overflows; the speed goes on as if nothing happened
  }
}

brake_step::TStopAhead StopFrom(float speed) {
  brake_step::TStopAhead stop;
  stop.start.Speed = speed;
  stop.start.InitialSpeed = speed;
  return stop;
}

TEST(ComputeSideBySide, ComputesBothStopsUntilOneOfThemStops) {
  brake_step::TStopAhead a = StopFrom(3), b = StopFrom(5);
  CountingInputs inputsA, inputsB;
  NoAdditions none;
  brake_step::ComputeSideBySide<CountingInputs, NoAdditions>(
      {a, inputsA, none, 100}, {b, inputsB, none, 100}, CountDown,
      [](const brake_step::TDeferredRunState& state) { return state.Speed.value() == 2; });
  EXPECT_EQ(a.Computed(), 3u);
  EXPECT_EQ(b.Computed(), 3u);
  EXPECT_EQ(b.Last().Speed.value(), 2);
  EXPECT_EQ(b.Last().ElapsedTime.value(), a.Last().ElapsedTime.value());
  EXPECT_EQ(a.Last().Speed.value(), 0);
  // The first stop has stopped; the run of the second looks at its marked step, its third.
  EXPECT_EQ(a.StepsLeft(100), 0);
  EXPECT_EQ(b.StepsLeft(100), 97);
  EXPECT_EQ(b.UnmarkedSteps(), 2u);
}

TEST(ComputeSideBySide, AFaultInEitherStopDropsWhatBothComputedBesideEachOther) {
  for (int faultingStop = 0; faultingStop < 2; ++faultingStop) {
    brake_step::TStopAhead a = StopFrom(30), b = StopFrom(50);
    CountingInputs inputsA, inputsB;
    NoAdditions none;
    const auto noMarks = [](const brake_step::TDeferredRunState&) { return false; };
    brake_step::ComputeSideBySide<CountingInputs, NoAdditions>(
        {a, inputsA, none, 10}, {b, inputsB, none, 10}, CountDown, noMarks);
    ASSERT_EQ(a.Computed(), 10u);
    (faultingStop == 0 ? inputsA : inputsB).faultAtStep = 14;
    brake_step::ComputeSideBySide<CountingInputs, NoAdditions>(
        {a, inputsA, none, 20}, {b, inputsB, none, 20}, CountDown, noMarks);
    EXPECT_EQ(a.Computed(), 10u) << faultingStop;
    EXPECT_EQ(b.Computed(), 10u) << faultingStop;
    EXPECT_EQ(b.Last().Speed.value(), 40) << faultingStop;
    brake_step::TDeferredRunState probe;
    EXPECT_FALSE(FaultFlagsRaised(probe)) << faultingStop;
  }
}

}  // namespace
}  // namespace tebus
