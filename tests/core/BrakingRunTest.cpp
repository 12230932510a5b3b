#include "core/BrakingRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FieldTable.h"
#include "core/TrainRun.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/RunOutcome.h"
#include "tests/support/StockRun.h"
#include "tests/support/UpperVectorState.h"

namespace tebus {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;

// Keeps the state after every step of every test.
class RecordingProbe : public TStepProbe {
 public:
  std::vector<TStepRecord> records;
  void Record(const TStepRecord& record) override { records.push_back(record); }

  long long StepsOfLastTest() const { return records.back().Step; }
  std::vector<float> CylinderPressures() const {
    std::vector<float> pressures;
    for (const TStepRecord& r : records) pressures.push_back(r.CylinderPressure);
    return pressures;
  }
};

class BrakingRun : public ::testing::Test {
 protected:
  // Runs the vehicle of the field table; returns the error message, empty after a completed run.
  std::string Run(TRunOptions options = {}) {
    options.probe = &probe;
    return RunError(fields, observer, options);
  }

  DecimalMarkScope comma_{","};
  FieldTable fields;
  RecordingObserver observer;
  RecordingProbe probe;
};

// Counts the numbers read from the fields.
class CountingFields : public FieldTable {
 public:
  Ext ReadNumber(TFieldId field) override {
    ++reads;
    return FieldTable::ReadNumber(field);
  }
  long long reads = 0;
};

// Receives every step and does nothing with it; says whether it may change the fields.
class IdleProbe : public TStepProbe {
 public:
  explicit IdleProbe(bool mayChangeFields) : mayChangeFields_(mayChangeFields) {}
  void Record(const TStepRecord&) override {}
  bool MayChangeFields() const override { return mayChangeFields_; }

 private:
  bool mayChangeFields_;
};

// A probe that may change the fields has them read again after every step (37 357 of the default
// test, five numbers each); one that says it does not, only after the reports.
TEST_F(BrakingRun, OnlyAProbeThatMayChangeTheFieldsHasThemReadAfterEveryStep) {
  long long reads[2] = {};
  for (const bool mayChange : {false, true}) {
    CountingFields fields;
    IdleProbe probe(mayChange);
    TRunObserver showsNothing;
    RunBrakingTest(fields, showsNothing, {.probe = &probe});
    reads[mayChange] = fields.reads;
  }
  EXPECT_GT(reads[true], 5 * 37357);
  EXPECT_LT(reads[false], 37357);
}

TEST_F(BrakingRun, DefaultVehicleFrom100KilometresPerHour) {
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(probe.StepsOfLastTest(), 37357);
  EXPECT_NEAR(probe.records.back().PipePressure, 0.009995, 5e-7);
  EXPECT_EQ(probe.records.back().CylinderPressure, 3.8009069f);
  EXPECT_EQ(observer.rows, std::vector<std::string>{kStockRow});

  const std::vector<std::string> expected = {
      "BeginRun",
      "ResetTestProgress 100",
      "ClearResultList",
      "ResetTestProgress 100",
      "SetTestProgress 1",  // after step 1500
      "SetTestProgress 1",  // 2000
      "SetTestProgress 2",  // 2500
      "ShowStatusLine TEBUS 0.1  t: 4,17; v: 95,58; l: 114,12; p: 0,08; s: 3,67",
      "ShowGauges 7 366",
      "ShowIntensity 60%",
      "ShowStatusLine TEBUS 0.1  t: 8,34; v: 87,62; l: 220,25; p: 0,01; s: 3,80",
      "ShowGauges 0 380",
      "ShowIntensity 62%",
      "SetTestProgress 14",  // 9000
  };
  ASSERT_GE(observer.calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(observer.calls.begin(), observer.calls.begin() + 14),
            expected);

  const std::vector<std::string> ending(observer.calls.end() - 6, observer.calls.end());
  EXPECT_EQ(ending, (std::vector<std::string>{
                        "AddResultRow " + std::string(kStockRow), "SetOverallProgress 100",
                        "ShowStatusLine " + std::string(kStockFinalStatusLine), "ShowGauges 0 380",
                        "ShowIntensity 62%", "EndRun"}));
  // The last step leaves the speed slightly below zero; the final snapshot shows that state.
  EXPECT_LT(probe.records.back().Speed, 0);
}

// The numbers AddResult reports are the state of the test's last step, and its row shows them.
TEST_F(BrakingRun, ResultIsTheLastStepsStateWrittenAsTheRow) {
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "20");
  ASSERT_EQ(Run(), "");
  ASSERT_EQ(observer.results.size(), 5u);
  ASSERT_EQ(observer.rows.size(), 5u);
  const TStepRecord& last = probe.records.back();
  const TTestResult& result = observer.results.back();
  EXPECT_EQ(result.InitialSpeed, last.InitialSpeed);
  EXPECT_EQ(result.Distance, last.Distance);
  EXPECT_EQ(result.ElapsedTime, last.ElapsedTime);
  EXPECT_EQ(result.BlockForce, last.BlockForce);
  for (size_t i = 0; i < observer.rows.size(); ++i) {
    EXPECT_EQ(observer.rows[i], ResultRow(observer.results[i]));
  }
  const std::vector<std::string> calls = observer.calls;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.starts_with("AddResultRow"); }),
            5);
}

TEST_F(BrakingRun, CastIronBlocksStopSooner) {
  fields.WriteItemIndex(V::BlockMaterial, 1);
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(probe.StepsOfLastTest(), 36775);
  EXPECT_EQ(observer.rows, std::vector<std::string>{"100,00\t602,12\t36,77\t30,56"});
}

TEST_F(BrakingRun, SeriesRunsEveryFiveKilometresPerHour) {
  fields.WriteFlag(T::SpeedSweep, true);
  ASSERT_EQ(Run(), "");
  ASSERT_EQ(observer.rows.size(), 21u);
  EXPECT_EQ(observer.rows.front(), "0,00\t0,00\t0,00\t0,00");
  EXPECT_EQ(observer.rows.back(), kStockRow);
  // The single-precision initial speeds of 5 to 30 km/h lie just below the nominal values.
  std::vector<std::string> maxima, overall;
  for (int speed = 0; speed <= 100; speed += 5) {
    const int shown = speed >= 5 && speed <= 30 ? speed - 1 : speed;
    maxima.push_back("ResetTestProgress " + std::to_string(shown));
    overall.push_back("SetOverallProgress " + std::to_string(shown));
  }
  maxima.insert(maxima.begin(), "ResetTestProgress 100");  // the run start's maximum
  EXPECT_EQ(observer.CallsStartingWith("ResetTestProgress"), maxima);
  EXPECT_EQ(observer.CallsStartingWith("SetOverallProgress"), overall);
}

TEST_F(BrakingRun, SeriesEndsWithinTheToleranceOfTheTestSpeed) {
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "99,7");
  ASSERT_EQ(Run(), "");
  EXPECT_TRUE(observer.rows.back().starts_with("100,00\t")) << observer.rows.back();

  observer = RecordingObserver();
  fields.WriteText(T::TestSpeed, "99,6");
  ASSERT_EQ(Run(), "");
  EXPECT_TRUE(observer.rows.back().starts_with("95,00\t")) << observer.rows.back();
}

TEST_F(BrakingRun, CylinderStartsFillingInStep502) {
  ASSERT_EQ(Run(), "");
  const std::vector<float> pressures = probe.CylinderPressures();
  EXPECT_EQ(pressures[501], 0.0f);
  EXPECT_GT(pressures[502], 0.0f);
  EXPECT_FLOAT_EQ(probe.records[502].ElapsedTime - 0.001f, 0.5009971f);
}

// The cylinder pressure over one test: the highest value and the value it rests at after falling.
struct Plateau {
  const char* name;
  bool regimeR, regimeG;
  const char* testSpeed;
  float highest;
  float lowestAfterHighest;
};

class CylinderPlateaus : public BrakingRun, public ::testing::WithParamInterface<Plateau> {};

TEST_P(CylinderPlateaus, ReachTheirSinglePrecisionSums) {
  const Plateau& p = GetParam();
  fields.WriteFlag(V::RegimeR, p.regimeR);
  fields.WriteFlag(V::RegimeG, p.regimeG);
  fields.WriteText(T::TestSpeed, p.testSpeed);
  ASSERT_EQ(Run(), "");
  const std::vector<float> pressures = probe.CylinderPressures();
  const auto highest = std::max_element(pressures.begin(), pressures.end());
  EXPECT_EQ(*highest, p.highest);
  EXPECT_EQ(*std::min_element(highest, pressures.end()), p.lowestAfterHighest);
}

INSTANTIATE_TEST_SUITE_P(Regimes, CylinderPlateaus,
                         ::testing::Values(Plateau{.name = "Plain",
                                                   .regimeR = false,
                                                   .regimeG = false,
                                                   .testSpeed = "100",
                                                   .highest = 3.8009069f,
                                                   .lowestAfterHighest = 3.8009069f},
                                           Plateau{.name = "R_From69",
                                                   .regimeR = true,
                                                   .regimeG = false,
                                                   .testSpeed = "69",
                                                   .highest = 1.9000328f,
                                                   .lowestAfterHighest = 1.9000328f},
                                           Plateau{.name = "R_From100",
                                                   .regimeR = true,
                                                   .regimeG = false,
                                                   .testSpeed = "100",
                                                   .highest = 3.8009069f,
                                                   .lowestAfterHighest = 1.9997041f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrakingRun, RegimeGSlowsFillingAboveZeroPointSeven) {
  fields.WriteFlag(V::RegimeG, true);
  ASSERT_EQ(Run(), "");
  const std::vector<float> p = probe.CylinderPressures();
  const auto firstAbove = std::find_if(p.begin(), p.end(), [](float s) { return s > 0.7f; });
  ASSERT_NE(firstAbove, p.end());
  EXPECT_NEAR(*firstAbove, 0.7009946, 5e-8);  // the single-precision sum shown to 7 digits
  EXPECT_EQ(firstAbove - std::find_if(p.begin(), p.end(), [](float s) { return s > 0; }), 700);
  // A seventh of the rate after that.
  EXPECT_NEAR(*(firstAbove + 7) - *firstAbove, 0.001f, 1e-6f);
}

TEST_F(BrakingRun, CylinderOutsideTheTableStopsOnRunningResistanceAlone) {
  fields.WriteText(V::CylinderSize, "15\"");
  ASSERT_EQ(Run(), "");
  for (const TStepRecord& r : probe.records) ASSERT_LE(r.BlockForce, 0);
  EXPECT_EQ(observer.rows.size(), 1u);
}

// Every numeric field the run reads, in the order it reads them, each made unparseable: each run
// names the first one still wrong, then that one is mended for the next run.
TEST_F(BrakingRun, ReportsTheFirstUnparseableFieldInReadingOrder) {
  const std::vector<TFieldId> readingOrder = {
      T::TestSpeed,           V::MaxCylinderPressure, V::Mass,          V::OwnMass,
      V::RotatingMassPercent, V::AxleCount,           V::BlocksPerAxle, V::RiggingEfficiency,
      V::CylinderCount,       V::SpringForce,         V::RiggingRatio,  V::AdjusterForce};
  std::vector<std::string> good;
  for (TFieldId field : readingOrder) {
    good.push_back(fields.ReadText(field));
    fields.WriteText(field, "zły " + std::string(DescriptionOf(field).member));
  }
  for (size_t i = 0; i < readingOrder.size(); ++i) {
    const std::string bad = fields.ReadText(readingOrder[i]);
    EXPECT_EQ(Run(), "'" + bad + "' is not a valid floating point value");
    fields.WriteText(readingOrder[i], good[i]);
  }
  EXPECT_EQ(Run(), "");
}

TEST_F(BrakingRun, PerStepFieldInASeriesFailsInTheFiveKilometresPerHourTest) {
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(V::RiggingEfficiency, "");
  EXPECT_EQ(Run(), "'' is not a valid floating point value");
  EXPECT_EQ(observer.rows, std::vector<std::string>{"0,00\t0,00\t0,00\t0,00"});
  EXPECT_EQ(observer.calls.back(), "ResetTestProgress 4");
}

TEST_F(BrakingRun, ZeroTestSpeedFailsAtTheOverallProgress) {
  fields.WriteText(T::TestSpeed, "0");
  EXPECT_EQ(Run(), "Invalid floating point operation");
  EXPECT_EQ(observer.calls.back(), "AddResultRow 0,00\t0,00\t0,00\t0,00");
}

TEST_F(BrakingRun, NothingToBrakeIsADivisionByZeroInTheFirstStep) {
  fields.WriteText(V::Mass, "0");
  fields.WriteText(V::OwnMass, "0");
  EXPECT_EQ(Run(), "Floating point division by zero");
  EXPECT_EQ(probe.records.size(), 1u);  // the test start only
}

TEST_F(BrakingRun, ZeroMassFailsAtTheIntensityOfTheFinalSnapshot) {
  // The effective mass keeps the rotating allowance of 1.6 t, so the test stops within 2.5 s,
  // before any snapshot is due, and the final snapshot divides by the weight 0.
  fields.WriteText(V::Mass, "0");
  EXPECT_EQ(Run(), "Floating point division by zero");
  ASSERT_EQ(observer.rows.size(), 1u);
  EXPECT_TRUE(
      observer.calls[observer.calls.size() - 2].starts_with("ShowStatusLine TEBUS 0.1  t: 2,50;"));
  EXPECT_TRUE(observer.calls.back().starts_with("ShowGauges "));
}

TEST_F(BrakingRun, NoAxlesFailInTheFirstStep) {
  fields.WriteText(V::AxleCount, "0");
  EXPECT_EQ(Run(), "Floating point division by zero");
}

TEST_F(BrakingRun, NegativeTestSpeedRunsNoStop) {
  fields.WriteText(T::TestSpeed, "-10");
  ASSERT_EQ(Run(), "");
  EXPECT_TRUE(observer.rows.empty());
  EXPECT_EQ(observer.calls[2], "ClearResultList");
  const std::vector<std::string> ending(observer.calls.begin() + 3, observer.calls.end());
  EXPECT_EQ(ending, (std::vector<std::string>{
                        "ShowStatusLine TEBUS 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00",
                        "ShowGauges 500 0", "ShowIntensity 0%", "EndRun"}));
}

TEST_F(BrakingRun, ResultsAreKeptWhenNotCleared) {
  fields.WriteFlag(T::ClearResults, false);
  ASSERT_EQ(Run(), "");
  EXPECT_TRUE(observer.CallsStartingWith("ClearResultList").empty());
}

TEST_F(BrakingRun, NegativeMassToBrakeEndsWithAnErrorNotAHang) {
  fields.WriteText(V::RotatingMassPercent, "0");
  fields.WriteText(V::OwnMass, "100");
  // The mass to be braked is negative, so braking speeds the vehicle up until the speed
  // overflows; the step bound is never reached.
  EXPECT_EQ(Run(), "Floating point overflow");
  EXPECT_TRUE(observer.rows.empty());
  EXPECT_GT(probe.records.back().Speed, probe.records.front().Speed);
}

// So high a speed that adding the series step of 5 km/h changes nothing in single precision:
// without the sweep the run still makes its one test and ends as any run does.
TEST_F(BrakingRun, AbsurdSpeedWithoutTheSweepRunsOneTest) {
  fields.WriteText(T::TestSpeed, "999999939,6");
  fields.WriteText(V::SpringForce, "0");
  fields.WriteText(V::AdjusterForce, "0");
  fields.WriteItemIndex(V::BlockMaterial, 6);
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(observer.rows, std::vector<std::string>{"1E9\t2,7778E5\t0,00\t0,00"});
  EXPECT_EQ(observer.CallsStartingWith("ResetTestProgress").size(), 2u);  // run start, the test
  EXPECT_EQ(observer.calls.back(), "EndRun");
}

TEST_F(BrakingRun, StopThatNeverEndsIsAbortedAtTheStepBound) {
  TRunOptions options;
  options.maxStepsPerStop = 2000;
  EXPECT_EQ(Run(options), "Braking test did not stop within 2 s");
  EXPECT_EQ(probe.StepsOfLastTest(), 2000);
  EXPECT_TRUE(observer.rows.empty());
}

TEST_F(BrakingRun, EndlessSeriesIsAbortedAtTheSeriesBound) {
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "1e30");
  TRunOptions options;
  options.maxTestsPerSeries = 3;
  EXPECT_EQ(Run(options), "Braking test series exceeds 3 tests");
  EXPECT_EQ(observer.rows.size(), 3u);
}

// The count agrees with the tests the run makes, at the series' edges too: the tolerance of
// 0,1 m/s (0,36 km/h) past a multiple of 5 km/h, no test at all below -0,36 km/h, and the bound.
// A vehicle of a kilogram stops within a few hundred steps, so even 200 tests are quick.
TEST_F(BrakingRun, SeriesTestCountIsTheNumberOfTestsTheRunMakes) {
  fields.WriteText(V::Mass, "0,001");
  fields.WriteText(V::OwnMass, "0");
  constexpr long long kLimit = 200;
  for (const bool sweep : {true, false}) {
    fields.WriteFlag(T::SpeedSweep, sweep);
    for (const char* speed : {"-1", "-0,35", "0", "4,6", "5", "10", "10,35", "10,37", "100",
                              "994,9", "995", "995,36", "995,37", "1000"}) {
      SCOPED_TRACE(std::string(speed) + (sweep ? " with the sweep" : ""));
      fields.WriteText(T::TestSpeed, speed);
      observer = RecordingObserver();
      const std::string error = Run({.maxTestsPerSeries = kLimit});
      const long long count = SeriesTestCount(ReadNumber(fields, T::TestSpeed), sweep, kLimit);
      // From 0 km/h the run ends in its invalid operation after the test's row.
      EXPECT_EQ(error == "Braking test series exceeds 200 tests", count > kLimit) << error;
      if (count <= kLimit) {
        EXPECT_EQ(static_cast<long long>(observer.rows.size()), count);
      }
    }
  }
}

// Records every report but says it shows neither the status line nor the intensity.
class TextlessObserver : public RecordingObserver {
 public:
  bool ShowsSnapshotTexts() const override { return false; }
};

// The calls but the texts an observer that does not show them is spared.
std::vector<std::string> WithoutSnapshotTexts(const std::vector<std::string>& calls) {
  std::vector<std::string> kept;
  for (const std::string& call : calls) {
    if (!call.starts_with("ShowStatusLine ") && !call.starts_with("ShowIntensity ")) {
      kept.push_back(call);
    }
  }
  return kept;
}

// An observer that shows neither snapshot text is not given them and gets every other report
// as one that shows them does; the intensity behind the text is still computed, so the zero
// weight's division ends the run at the same report.
TEST_F(BrakingRun, ObserverWithoutSnapshotTextsGetsTheOtherReportsAndTheSameError) {
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "20");
  for (const char* mass : {"58", "0"}) {
    fields.WriteText(V::Mass, mass);
    RecordingObserver showing;
    TextlessObserver textless;
    const std::string error = RunError(fields, showing);
    EXPECT_EQ(RunError(fields, textless), error) << mass;
    ASSERT_FALSE(showing.statusLines.empty()) << mass;
    EXPECT_TRUE(textless.statusLines.empty()) << mass;
    EXPECT_EQ(textless.intensity, "") << mass;
    EXPECT_EQ(textless.calls, WithoutSnapshotTexts(showing.calls)) << mass;
  }
  EXPECT_EQ(RunError(fields, observer), "Floating point division by zero");
}

TEST_F(BrakingRun, ProbeDoesNotChangeTheRun) {
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "40");
  ASSERT_EQ(Run(), "");
  RecordingObserver withoutProbe;
  RunBrakingTest(fields, withoutProbe);
  EXPECT_EQ(withoutProbe.calls, observer.calls);
}

// Code compiled for AVX that leaves the upper halves of the vector registers in use (as the
// window's libraries do) makes every SSE instruction after it slower, the library's exp ten
// times; a report is such code. The steps after it, of a vehicle as of a train, run with the
// halves unused.
class ReportsLeavingUpperVectorStateInUse : public TRunObserver {
 public:
  void SetTestProgress(int) override { Leave(); }
  void ShowGauges(int, int) override { Leave(); }
  int reports = 0;
  int inUseAfterReport = 0;

 private:
  void Leave() {
    test::LeaveUpperVectorStateInUse();
    ++reports;
    inUseAfterReport += test::UpperVectorStateInUse();
  }
};

// Whether each step (the records after a stop's start) ran with the upper halves in use.
class UpperVectorStateOfSteps : public TStepProbe {
 public:
  void Record(const TStepRecord& record) override {
    if (record.Step == 0) return;
    ++steps;
    inUse += test::UpperVectorStateInUse();
  }
  long long steps = 0;
  long long inUse = 0;
};

TEST_F(BrakingRun, StepsAfterAReportRunWithTheUpperVectorStateUnused) {
  if (!test::UpperVectorStateVisible()) GTEST_SKIP() << "no AVX, or its state is not reported";
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "40");
  const TTrain train{.groups = {{.fields = &fields}}, .brakePipeSpeed = 1e300};
  for (const bool ofTrain : {false, true}) {
    SCOPED_TRACE(ofTrain ? "train" : "vehicle");
    ReportsLeavingUpperVectorStateInUse reports;
    UpperVectorStateOfSteps probe;
    if (ofTrain) {
      RunTrainBrakingTest(train, fields, reports, {.probe = &probe});
    } else {
      RunBrakingTest(fields, reports, {.probe = &probe});
    }
    EXPECT_GT(reports.reports, 0);
    EXPECT_EQ(reports.inUseAfterReport, reports.reports);
    EXPECT_GT(probe.steps, 10000);
    EXPECT_EQ(probe.inUse, 0);
  }
}

}  // namespace
}  // namespace tebus
