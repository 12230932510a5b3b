// The braking run on a gradient, with a scaled friction coefficient and with the user's friction
// law: without them it is the level run to the bit, a gradient acts from its distance on with the
// weight of the static mass on the mass with its rotating allowance, and a descent the brake cannot
// hold ends the test as soon as that is certain.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Assignment.h"
#include "core/BrakingRun.h"
#include "core/FieldTable.h"
#include "core/TrackProfile.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/RunOutcome.h"

namespace tebus {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;

// Mass over the mass with its rotating allowance of the stock vehicle: 80 t and 81,6 t.
constexpr double kStockMassShare = 80 / 81.6;
constexpr double kGravity = 9.81;

class RecordingProbe : public TStepProbe {
 public:
  std::vector<TStepRecord> records;
  void Record(const TStepRecord& record) override { records.push_back(record); }
};

// Everything a run shows: its reports, its step records and its error.
struct RunTrace {
  std::vector<std::string> calls;
  std::vector<TStepRecord> records;
  std::string error;

  // The step records compared bit for bit.
  bool SameRecords(const RunTrace& other) const {
    return std::ranges::equal(records, other.records, SameRecord);
  }

  static bool SameRecord(const TStepRecord& a, const TStepRecord& b) {
    return a.Step == b.Step && Bits(a) == Bits(b);
  }
  static std::vector<std::uint32_t> Bits(const TStepRecord& r) {
    std::vector<std::uint32_t> bits;
    for (const float value : {r.InitialSpeed, r.ElapsedTime, r.SpeedBeforeStep, r.Speed, r.Distance,
                              r.PipePressure, r.CylinderPressure, r.BlockForce, r.Mu}) {
      bits.push_back(std::bit_cast<std::uint32_t>(value));
    }
    return bits;
  }
};

using Assignments = std::vector<std::string>;

// The run of the stock vehicle after `assignments` (Member=Value), on `track` when given.
RunTrace RunOf(const Assignments& assignments, const TTrackProfile* track = nullptr) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  for (const std::string& assignment : assignments) {
    ApplyAssignment(fields, ParseAssignment(assignment));
  }
  RecordingObserver observer;
  RecordingProbe probe;
  RunTrace trace;
  trace.error = RunError(fields, observer, {.probe = &probe, .track = track});
  trace.calls = observer.calls;
  trace.records = std::move(probe.records);
  return trace;
}

// Speed lost over one step, m/s².
double Retardation(const TStepRecord& record) {
  return (static_cast<double>(record.SpeedBeforeStep) - record.Speed) / 0.001;
}

TTrackProfile Track(const std::string& lines) {
  DecimalMarkScope comma(",");
  return ParseTrackFile(lines, "track.txt");
}

// Texts that mean no gradient and no scale give the level run with the formulas' friction.
struct Neutral {
  const char* name;
  std::string assignment;
};

class NeutralSetting : public ::testing::TestWithParam<Neutral> {};

TEST_P(NeutralSetting, RunsAsTheStockRunToTheBit) {
  static const RunTrace stock = RunOf({});
  const RunTrace run = RunOf({GetParam().assignment});
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.calls, stock.calls);
  EXPECT_TRUE(run.SameRecords(stock));
}

INSTANTIATE_TEST_SUITE_P(Texts, NeutralSetting,
                         ::testing::Values(Neutral{"GradientZero", "Gradient=0"},
                                           Neutral{"GradientNegativeZero", "Gradient=-0"},
                                           Neutral{"GradientZeroWithDecimals", "Gradient=0,00"},
                                           Neutral{"ScaleOne", "FrictionScale=1"},
                                           Neutral{"ScaleOneWithDecimals", "FrictionScale=1,000"},
                                           // A law is used only by its item of the list.
                                           Neutral{"LawOfAnotherMaterial",
                                                   "FrictionLaw=table:0:0,3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gradient, LevelTrackFileRunsAsTheStockRunToTheBit) {
  const TTrackProfile level = Track("0 0\n150 0\n");
  ASSERT_TRUE(level.level());
  const RunTrace stock = RunOf({});
  const RunTrace run = RunOf({}, &level);
  EXPECT_EQ(run.calls, stock.calls);
  EXPECT_TRUE(run.SameRecords(stock));
}

// In the first step the blocks do not act yet; the gradient adds g · i / 1000 · Mass /
// EffectiveMass to the retardation, 0,0962 m/s² for 10 ‰ under the stock vehicle. The speed is
// held in single precision, whose step at 100 km/h (2⁻¹⁹ m/s) is 1,9 mm/s² over 1 ms.
TEST(Gradient, RetardationDiffersByTheWeightAlongTheTrackOnTheMassToBrake) {
  const double expected = kGravity * 0.010 * kStockMassShare;
  EXPECT_NEAR(expected, 0.0962, 5e-5);
  const double resolution = std::ldexp(1.0, -19) / 0.001;
  const RunTrace level = RunOf({});
  for (const char* gradient : {"-10", "10"}) {
    SCOPED_TRACE(gradient);
    const RunTrace run = RunOf({"Gradient=" + std::string(gradient)});
    const double sign = *gradient == '-' ? -1 : 1;
    EXPECT_NEAR(Retardation(run.records[1]) - Retardation(level.records[1]), sign * expected,
                resolution);
  }
}

struct Slope {
  const char* name;
  const char* gradient;
  int comparedWithLevel;  // the sign of the distance's difference to the level stop's
};

class StopOnASlope : public ::testing::TestWithParam<Slope> {};

TEST_P(StopOnASlope, IsLongerDownhillAndShorterUphill) {
  const RunTrace level = RunOf({});
  const RunTrace run = RunOf({"Gradient=" + std::string(GetParam().gradient)});
  ASSERT_EQ(run.error, "");
  const float difference = run.records.back().Distance - level.records.back().Distance;
  EXPECT_EQ((difference > 0) - (difference < 0), GetParam().comparedWithLevel) << difference;
}

INSTANTIATE_TEST_SUITE_P(Gradients, StopOnASlope,
                         ::testing::Values(Slope{"Descent", "-10", 1},
                                           Slope{"SteepDescent", "-25", 1},
                                           Slope{"Ascent", "10", -1},
                                           Slope{"SlightAscent", "0,5", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A track's segment takes effect in the step whose distance first reaches its start: until then
// the run is, bit for bit, the run on the track without that segment.
struct SegmentCase {
  const char* name;
  const char* before;  // the track without the segment
  const char* with;    // with it
  float start;         // m
};

class TrackSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(TrackSegment, TakesEffectAtItsDistance) {
  const TTrackProfile before = Track(GetParam().before);
  const TTrackProfile with = Track(GetParam().with);
  const RunTrace a = RunOf({}, &before);
  const RunTrace b = RunOf({}, &with);
  ASSERT_EQ(a.error, "");
  ASSERT_EQ(b.error, "");
  std::size_t firstDifferent = 0;
  while (firstDifferent < a.records.size() && firstDifferent < b.records.size() &&
         RunTrace::SameRecord(a.records[firstDifferent], b.records[firstDifferent])) {
    ++firstDifferent;
  }
  ASSERT_LT(firstDifferent, b.records.size());
  EXPECT_GE(b.records[firstDifferent].Distance, GetParam().start);
  EXPECT_LT(b.records[firstDifferent - 1].Distance, GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, TrackSegment,
    ::testing::Values(SegmentCase{"DescentAfterLevel", "0 0\n", "0 0\n100 -20\n", 100},
                      SegmentCase{"DescentFromTheFirstDistance", "0 0\n", "250,5 -5\n", 250.5f},
                      SegmentCase{"AscentAfterDescent", "0 -10\n300 -10\n", "0 -10\n300 15\n", 300},
                      SegmentCase{"LevelAfterAscent", "0 8\n", "0 8\n40 0\n", 40}),
    [](const auto& info) { return std::string(info.param.name); });

// A descent the brake cannot hold ends the test as soon as the cylinder is full and the speed
// rises: from 100 km/h the cylinder is full after some 4 300 steps.
struct Endless {
  const char* name;
  Assignments fields;
  const char* track;  // empty: none
  std::string error;
  long long mostSteps;  // of the test that fails
};

class EndlessDescent : public ::testing::TestWithParam<Endless> {};

TEST_P(EndlessDescent, EndsWithTheErrorPromptly) {
  const Endless& c = GetParam();
  const TTrackProfile track = *c.track != '\0' ? Track(c.track) : TTrackProfile();
  const RunTrace run = RunOf(c.fields, *c.track != '\0' ? &track : nullptr);
  EXPECT_EQ(run.error, c.error);
  EXPECT_LE(run.records.back().Step, c.mostSteps);
  EXPECT_GT(run.records.back().Speed, run.records.back().SpeedBeforeStep);
}

INSTANTIATE_TEST_SUITE_P(
    Descents, EndlessDescent,
    ::testing::Values(
        Endless{
            "Steep", {"Gradient=-100"}, "", "the vehicle does not stop on a −100 ‰ gradient", 4400},
        Endless{"WrittenWithDecimals",
                {"Gradient= -60,0 ", "TestSpeed=90"},
                "",
                "the vehicle does not stop on a −60,0 ‰ gradient",
                4400},
        // No block force at all: the speed rises from the first step.
        Endless{"NoBrake",
                {"Gradient=-10", "MaxCylinderPressure=0"},
                "",
                "the vehicle does not stop on a −10 ‰ gradient",
                1},
        // The cylinder of regime R holds half the pressure in a test from 69 km/h or less;
        // certain once the pipe is empty (some 6 200 steps).
        Endless{"RegimeRHoldsHalf",
                {"Gradient=-50", "TestSpeed=60", "RegimeR=1"},
                "",
                "the vehicle does not stop on a −50 ‰ gradient",
                6300},
        // The last segment is the steepest: certain on it, not before.
        Endless{"OnTheLastSegment",
                {},
                "0 -20\n500 -100\n",
                "the vehicle does not stop on a −100 ‰ gradient",
                30000}),
    [](const auto& info) { return std::string(info.param.name); });

// Gathering speed is no proof while something ahead may still stop the vehicle.
struct Stopping {
  const char* name;
  Assignments fields;
  const char* track;
};

class StopAfterSpeedingUp : public ::testing::TestWithParam<Stopping> {};

TEST_P(StopAfterSpeedingUp, IsNotRefused) {
  const Stopping& c = GetParam();
  const TTrackProfile track = *c.track != '\0' ? Track(c.track) : TTrackProfile();
  const RunTrace run = RunOf(c.fields, *c.track != '\0' ? &track : nullptr);
  ASSERT_EQ(run.error, "");
  bool spedUp = false;
  for (const TStepRecord& r : run.records) spedUp = spedUp || r.Speed > r.SpeedBeforeStep;
  EXPECT_TRUE(spedUp) << "the case must speed up somewhere";
}

INSTANTIATE_TEST_SUITE_P(Cases, StopAfterSpeedingUp,
                         ::testing::Values(
                             // Before the brake comes on the vehicle speeds up on any descent.
                             Stopping{"BeforeTheBrakeIsOn", {"Gradient=-25"}, ""},
                             // An ascent ahead stops what the descent speeds up.
                             Stopping{"AscentAhead", {}, "0 -100\n400 60\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows of the tests before the endless one stay, as after any failed run.
TEST(Gradient, SeriesKeepsTheRowsBeforeTheEndlessDescent) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteText(T::Gradient, "-60");
  fields.WriteFlag(T::SpeedSweep, true);
  RecordingObserver observer;
  EXPECT_EQ(RunError(fields, observer), "the vehicle does not stop on a −60 ‰ gradient");
  ASSERT_EQ(observer.rows.size(), 14u);  // 0 to 65 km/h
  EXPECT_TRUE(observer.rows.back().starts_with("65,00\t")) << observer.rows.back();
  EXPECT_EQ(observer.CallsStartingWith("ResetTestProgress").back(), "ResetTestProgress 70");
}

TEST(Gradient, WindowWordsTheEndlessDescentInPolish) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteText(T::Gradient, "-100");
  TRunObserver observer;
  try {
    RunBrakingTest(fields, observer);
    FAIL() << "the run completed";
  } catch (const EVehicleDoesNotStop& error) {
    EXPECT_EQ(error.windowMessage(), "Pojazd nie zatrzymuje się na pochyleniu −100 ‰");
  }
}

// The gradient is read at the run's start, after the vehicle's values: a text that is no number
// stops the run there, naming the field.
TEST(Gradient, TextThatIsNoNumberStopsTheRunAtItsStart) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteText(T::Gradient, "-1.5");
  RecordingObserver observer;
  try {
    RunBrakingTest(fields, observer);
    FAIL() << "the run completed";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.fieldIndex(), TFieldId(T::Gradient).index());
  }
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"BeginRun", "ResetTestProgress 100"}));
}

struct Scale {
  const char* name;
  const char* text;
  float scale;
  int comparedWithStock;  // the sign of the distance's difference to the stock stop's
};

class FrictionScale : public ::testing::TestWithParam<Scale> {};

// The scale multiplies the coefficient of every step's formula.
TEST_P(FrictionScale, MultipliesTheCoefficient) {
  const RunTrace stock = RunOf({});
  const RunTrace scaled = RunOf({"FrictionScale=" + std::string(GetParam().text)});
  ASSERT_EQ(scaled.error, "");
  // The steps are the same until the blocks act, and with them the formula's coefficient.
  EXPECT_FLOAT_EQ(scaled.records[1].Mu, stock.records[1].Mu * GetParam().scale);
  const float difference = scaled.records.back().Distance - stock.records.back().Distance;
  EXPECT_EQ((difference > 0) - (difference < 0), GetParam().comparedWithStock) << difference;
}

INSTANTIATE_TEST_SUITE_P(Scales, FrictionScale,
                         ::testing::Values(Scale{"TenPerCentMore", "1,1", 1.1f, -1},
                                           Scale{"TenPerCentLess", "0,9", 0.9f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's friction law, here a constant μ = 0,2: the stop is the one a hand calculation gets
// from the braking force μ · ΣK and the running resistance of the vehicle on the mass to brake,
// integrated step by step in double precision from the run's own block forces.
TEST(FrictionLaw, ConstantLawStopsWhereTheHandCalculationDoes) {
  const RunTrace run = RunOf({"BlockMaterial=10", "FrictionLaw=table:0:0,2/300:0,2"});
  ASSERT_EQ(run.error, "");
  constexpr double kMassToBrake = 81.6;  // t, 80 t with 8 % of 20 t rotating
  constexpr double kBlocks = 16;
  double speed = 100 / 3.6;
  double distance = 0;
  for (std::size_t i = 1; i < run.records.size(); ++i) {
    const TStepRecord& step = run.records[i];
    if (step.BlockForce > 0) {
      EXPECT_EQ(step.Mu, 0.2f) << i;
    }
    distance += speed * 0.001;
    const double braking = step.BlockForce > 0 ? 0.2 * step.BlockForce * kBlocks : 0;
    const double tensKmh = speed * 0.36;
    const double resistance = 6 * kMassToBrake / 1000 + 0.15 * 4 + 0.028 * tensKmh * tensKmh +
                              0.0015 * kMassToBrake / 1000 * tensKmh;
    speed -= (braking + resistance) / kMassToBrake * 0.001;
  }
  EXPECT_LT(speed, 0.002);
  EXPECT_NEAR(run.records.back().Distance, distance, 0.05);
  EXPECT_NEAR(run.records.back().Distance, 381.6, 0.01);
}

// A law the run cannot use is refused before its first step, as a field that does not read.
TEST(FrictionLaw, LawThatGoesNegativeIsRefusedBeforeTheFirstStep) {
  const RunTrace run = RunOf({"BlockMaterial=10", "FrictionLaw=table:0:0,2/50:-0,01"});
  EXPECT_EQ(run.error,
            "FrictionLaw 'table:0:0,2/50:-0,01' gives μ = -0,0100 at 100,36 km/h; a law must give "
            "μ of 0 or more from 0 km/h to the test speed over the run's block forces");
  EXPECT_TRUE(run.records.empty());
  EXPECT_EQ(run.calls, (std::vector<std::string>{"BeginRun", "ResetTestProgress 100"}));
}

// A descent makes the weakly braked vehicle faster than its test speed, where the law was not
// checked and goes negative: the run ends there instead of braking with a negative μ.
TEST(FrictionLaw, NegativeCoefficientBeyondTheTestSpeedEndsTheRun) {
  const RunTrace run =
      RunOf({"BlockMaterial=10", "FrictionLaw=table:0:0,02/100,4:0,02/120:-0,1", "Gradient=-80"});
  EXPECT_TRUE(
      run.error.starts_with("FrictionLaw 'table:0:0,02/100,4:0,02/120:-0,1' gives μ = -0,0000"))
      << run.error;
  ASSERT_FALSE(run.records.empty());
  EXPECT_GE(run.records.back().Mu, 0.0f);
  EXPECT_GT(run.records.back().Speed * 3.6f, 103.6f);
}

// Without a law the list's last item computes no coefficient, as any index without a formula:
// μ keeps the value it starts with, as the program always did.
TEST(FrictionLaw, ItemWithoutALawKeepsTheCoefficient) {
  const RunTrace run = RunOf({"BlockMaterial=10"});
  ASSERT_EQ(run.error, "");
  for (const TStepRecord& step : run.records) EXPECT_EQ(step.Mu, 1.0f);
  EXPECT_EQ(run.records.back().Distance, RunOf({"BlockMaterial=11"}).records.back().Distance);
}

}  // namespace
}  // namespace tebus
