#include "core/Assessment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/FieldTable.h"
#include "core/Presets.h"
#include "core/TrackProfile.h"
#include "core/Units.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/RecordingObserver.h"

namespace tebus {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;
using R = TBrakedWeightRelation;
constexpr std::nullopt_t kNone = std::nullopt;

// An optional figure equals the expected one, both absent or both within `tolerance`.
::testing::AssertionResult Figure(const std::optional<double>& actual,
                                  const std::optional<double>& expected, double tolerance) {
  if (!actual && !expected) return ::testing::AssertionSuccess();
  if (actual && expected && std::abs(*actual - *expected) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  const auto text = [](const std::optional<double>& v) {
    return v ? std::to_string(*v) : std::string("none");
  };
  return ::testing::AssertionFailure() << "got " << text(actual) << ", expected " << text(expected);
}

// EN 14531-1: the stop that brakes not at all for te and then at ae.
struct EquivalentCase {
  const char* name;
  double speed, distance, delay, fillingTime;  // m/s, m, s, s
  double responseTime;
  std::optional<double> deceleration;
};

class EquivalentStop : public ::testing::TestWithParam<EquivalentCase> {};

TEST_P(EquivalentStop, FollowsTheIdealisedStop) {
  const EquivalentCase& c = GetParam();
  const double te = EquivalentResponseTime(c.delay, c.fillingTime);
  EXPECT_DOUBLE_EQ(te, c.responseTime);
  EXPECT_TRUE(Figure(EquivalentDeceleration(c.speed, c.distance, te), c.deceleration, 1e-12));
}

INSTANTIATE_TEST_SUITE_P(
    HandComputed, EquivalentStop,
    ::testing::Values(
        // 20 m/s: 40 m unbraked for 2 s, then 200 m at 1 m/s².
        EquivalentCase{"OneMetrePerSecondSquared", 20, 240, 1.5, 1, 2, 1},
        // 100 km/h, 500 m, te 2.5 s: (10000/12.96) / (2 (500 − 250/3.6)) = 250/279.
        EquivalentCase{"From100KilometresPerHour", 100 / 3.6, 500, 0.5, 4, 2.5, 250.0 / 279},
        // No deceleration gives a stop within the unbraked distance, nor a stop from standstill.
        EquivalentCase{"StopAtTheEndOfTheResponseTime", 20, 40, 1.5, 1, 2, kNone},
        EquivalentCase{"StopWithinTheResponseTime", 20, 39, 1.5, 1, 2, kNone},
        EquivalentCase{"Standstill", 0, 0, 0.5, 3, 2, kNone}),
    [](const auto& info) { return std::string(info.param.name); });

// UIC 544-1, λ = C / s − D, hand-computed from the relations' constants.
struct LambdaCase {
  const char* name;
  R relation;
  double speed, distance;  // km/h, m
  std::optional<double> lambda;
};

class BrakedWeight : public ::testing::TestWithParam<LambdaCase> {};

TEST_P(BrakedWeight, FollowsTheRelation) {
  const LambdaCase& c = GetParam();
  EXPECT_TRUE(Figure(BrakedWeightPercentage(c.relation, c.speed, c.distance), c.lambda, 1e-9));
  // The constants a sheet prints give λ again, at every speed the relation lists.
  const std::optional<TBrakedWeightConstants> constants =
      BrakedWeightConstants(c.relation, c.speed);
  if (c.lambda) {
    EXPECT_TRUE(IsBrakedWeightSpeed(c.speed));
    EXPECT_NEAR(constants->C / c.distance - constants->D, *c.lambda, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(HandComputed, BrakedWeight,
                         ::testing::Values(
                             // Each listed speed, stopping in 1 000 m.
                             LambdaCase{"Vehicle100", R::Vehicle, 100, 1000, 42.84},
                             LambdaCase{"Vehicle120", R::Vehicle, 120, 1000, 64.634},
                             LambdaCase{"Vehicle140", R::Vehicle, 140, 1000, 100.179},
                             LambdaCase{"Vehicle160", R::Vehicle, 160, 1000, 142.28},
                             LambdaCase{"Train100", R::Train, 100, 1000, 52.4},
                             LambdaCase{"Train120", R::Train, 120, 1000, 80.033},
                             LambdaCase{"Train140", R::Train, 140, 1000, 119.395},
                             LambdaCase{"Train160", R::Train, 160, 1000, 165.114},
                             // The train's curves beyond 140 km/h.
                             LambdaCase{"Train150", R::Train, 150, 1000, 141.04},
                             LambdaCase{"Train180", R::Train, 180, 1000, 216.619},
                             LambdaCase{"Train200", R::Train, 200, 1000, 276.02},
                             // The vehicle's relation is not published at those speeds.
                             LambdaCase{"Vehicle150", R::Vehicle, 150, 1000, kNone},
                             LambdaCase{"Vehicle200", R::Vehicle, 200, 1000, kNone},
                             // The loaded 412Za's stop from 100 km/h: 52 840 / 657.35 − 10.
                             LambdaCase{"Loaded412Za", R::Vehicle, 100, 657.35, 70.383357419943},
                             // To the hundredth of a km/h the result row shows.
                             LambdaCase{"JustBelow", R::Vehicle, 99.996, 1000, 42.84},
                             LambdaCase{"JustAbove", R::Train, 160.004, 1000, 165.114},
                             LambdaCase{"RowShows99_99", R::Vehicle, 99.994, 1000, kNone},
                             LambdaCase{"RowShows100_01", R::Train, 100.006, 1000, kNone},
                             LambdaCase{"SpeedNotListed", R::Vehicle, 110, 1000, kNone},
                             LambdaCase{"Standstill", R::Train, 0, 0, kNone},
                             // A stop of C / D or longer corresponds to no braked weight.
                             LambdaCase{"ZeroBrakedWeight", R::Vehicle, 100, 5284, kNone},
                             LambdaCase{"BeyondTheRelation", R::Train, 120, 9000, kNone}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each curve is published over a range of λ; a λ outside it is still given, but flagged.
struct RangeCase {
  const char* name;
  R relation;
  double speed, lambda;  // km/h, %
  bool inRange;
};

class LambdaRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LambdaRange, IsThePublishedCurves) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(IsLambdaInRange(c.relation, c.speed, c.lambda), c.inRange);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, LambdaRange,
    ::testing::Values(RangeCase{"Vehicle100Below", R::Vehicle, 100, 49.9, false},
                      RangeCase{"Vehicle100Lowest", R::Vehicle, 100, 50, true},
                      RangeCase{"Vehicle100Highest", R::Vehicle, 100, 130, true},
                      RangeCase{"Vehicle100Above", R::Vehicle, 100, 130.1, false},
                      RangeCase{"Vehicle120Wider", R::Vehicle, 120, 200, true},
                      RangeCase{"Train100Above", R::Train, 100, 166.7, false},
                      RangeCase{"Train200Lowest", R::Train, 200, 40, true},
                      RangeCase{"Train200Highest", R::Train, 200, 240, true},
                      RangeCase{"Train200Above", R::Train, 200, 240.5, false},
                      RangeCase{"Train140Below", R::Train, 140, 39.9, false},
                      RangeCase{"SpeedNotListed", R::Vehicle, 150, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop on a gradient is assessed as the stop on level track with the same te and ae: from
// 100 km/h in 600 m with te = 2.5 s (ae = 0.72717 m/s²), the gradient decelerating by
// g·i/1000·0.9. Hand-computed: s_level = v0·te + v0² / (2·(ae − 9.81·i/1000·0.9)).
struct LevelCase {
  const char* name;
  std::optional<double> meanGradient;  // ‰
  std::optional<double> levelDistance, lambdaVehicle, lambdaTrain;
};

class LevelTrack : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelTrack, GivesTheDistanceLambdaIsTakenFrom) {
  const LevelCase& c = GetParam();
  TTestHistory history;
  history.Delay = 0.5;
  history.FillingTime = 4;
  history.MeanGradient = c.meanGradient;
  history.GradientShare = 0.9;
  const TTestAssessment a = AssessTest({float(100 / 3.6L), 600, 40, 30}, history, false);
  EXPECT_EQ(a.MeanGradient, c.meanGradient);
  EXPECT_TRUE(Figure(a.LevelDistance, c.levelDistance, 1e-3));
  EXPECT_TRUE(Figure(a.LambdaVehicle, c.lambdaVehicle, 1e-5));
  EXPECT_TRUE(Figure(a.LambdaTrain, c.lambdaTrain, 1e-5));
}

INSTANTIATE_TEST_SUITE_P(
    HandComputed, LevelTrack,
    ::testing::Values(
        // Level track: λ from the stop itself, 52 840 / 600 − 10.
        LevelCase{"Level", kNone, kNone, 78.066667, 93.266667},
        // Uphill the stop is shorter than on level track: λ is lower than 600 m would give.
        LevelCase{"Uphill", 10, 673.320456, 68.476748, 82.141345},
        LevelCase{"Downhill", -10, 542.556441, 87.390789, 104.083637},
        // A climb that alone would stop the vehicle faster than its ae: no level-track stop.
        LevelCase{"ClimbStrongerThanTheBrake", 100, kNone, kNone, kNone}),
    [](const auto& info) { return std::string(info.param.name); });

// "80 % brakes a train from 120 km/h within 1 000 m": 91 633 / (80 + 11.6) = 1 000.36 m.
TEST(BrakedWeightTrain, EightyPercentStopsFrom120KilometresPerHourIn1000Metres) {
  const double distanceOf80 = 91'633 / (80 + 11.6);
  EXPECT_NEAR(distanceOf80, 1000, 0.5);
  EXPECT_NEAR(*BrakedWeightPercentage(R::Train, 120, distanceOf80), 80, 1e-12);
}

struct AdhesionCase {
  const char* name;
  double mu, blockForce, blockCount, mass;
  double demand;
};

class Adhesion : public ::testing::TestWithParam<AdhesionCase> {};

TEST_P(Adhesion, IsFrictionForceOverWeight) {
  const AdhesionCase& c = GetParam();
  EXPECT_NEAR(AdhesionDemand(c.mu, c.blockForce, c.blockCount, c.mass), c.demand, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(HandComputed, Adhesion,
                         ::testing::Values(
                             // 0.4 × 30 kN × 16 blocks / (80 t × 9.81) = 192 / 784.8.
                             AdhesionCase{"Loaded", 0.4, 30, 16, 80, 0.24464831804281345},
                             // The same blocks on a 21 t wagon.
                             AdhesionCase{"Empty", 0.4, 30, 16, 21, 0.93199359254405130},
                             // Blocks that do not press on the wheels demand nothing.
                             AdhesionCase{"NoBlockForce", 0.4, 0, 16, 80, 0},
                             AdhesionCase{"SpringStrongerThanPiston", 0.4, -2.5, 16, 80, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A synthetic history on steps of 1/64 s, every value exact in binary: the cylinder fills at
// 4 bar/s from 0.0625 bar at 1.5 s up to 4 bar; the speed holds 20 m/s until te and then falls
// at exactly 1 m/s²; block force 10 kN per bar on 8 blocks, μ = 0.3 − 0.005 s/m × v, and a
// mass that makes the adhesion demand equal to μ at full force.
class SyntheticHistory : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 64;
  // The first pressure at or above 0.95 × 4 bar is 3.8125 bar at 2.4375 s.
  static constexpr double kDelay = 1.5, kFillingTime = 0.9375, kResponseTime = 1.96875;
  static constexpr double kSpeed = 20;
  static constexpr double kDistance = kSpeed * kResponseTime + kSpeed * kSpeed / 2;

  static double Pressure(double t) { return t < kDelay ? 0 : std::min(4.0, 4 * (t - 1.484375)); }
  static double Speed(double t) {
    return t <= kResponseTime ? kSpeed : std::max(0.0, kSpeed - (t - kResponseTime));
  }

  // Feeds one test to the collector as the run would and closes it with its result.
  void Feed(double initialSpeed) {
    collector.Record({.Step = 0,
                      .InitialSpeed = float(initialSpeed),
                      .SpeedBeforeStep = float(initialSpeed),
                      .Speed = float(initialSpeed),
                      .BlockForce = 40,  // left over from the test before, as in the run
                      .Mu = 0.9f});
    long long step = 0;
    for (double t = kStep; initialSpeed > 0 && Speed(t - kStep) > 0; t += kStep) {
      const double before = Speed(t - kStep);
      collector.Record({.Step = ++step,
                        .InitialSpeed = float(initialSpeed),
                        .ElapsedTime = float(t),
                        .SpeedBeforeStep = float(before),
                        .Speed = float(Speed(t)),
                        .CylinderPressure = float(Pressure(t)),
                        .BlockForce = float(10 * Pressure(t)),
                        .Mu = float(0.3 - 0.005 * before)});
    }
    const double distance = initialSpeed > 0 ? kDistance : 0;
    collector.AddResult({float(initialSpeed), float(distance), float(step * kStep), 40});
  }

  TAssessedVehicle vehicle{
      .RegimeG = false, .Mass = 320 / 9.81, .BlocksPerAxle = 4, .AxleCount = 2};
  TAssessmentCollector collector{vehicle};
};

TEST_F(SyntheticHistory, GivesTheIdealisedStopExactly) {
  Feed(kSpeed);
  ASSERT_EQ(collector.assessments().size(), 1u);
  const TTestAssessment& a = collector.assessments()[0];
  EXPECT_EQ(a.Delay, kDelay);
  EXPECT_EQ(a.FillingTime, kFillingTime);
  EXPECT_EQ(a.ResponseTime, kResponseTime);
  EXPECT_EQ(a.Deceleration, 1.0);
  // The highest demand is at the last step, begun at 1/64 m/s with μ = 0.3 − 0.005/64.
  EXPECT_TRUE(Figure(a.PeakAdhesion, 0.3 - 0.005 / 64, 1e-7));  // μ is stored in single precision
  EXPECT_TRUE(Figure(a.PeakAdhesionSpeed, 3.6 / 64, 1e-12));
  // 20 m/s is not a relation's speed.
  EXPECT_EQ(a.LambdaVehicle, kNone);
  EXPECT_EQ(a.LambdaTrain, kNone);
}

TEST_F(SyntheticHistory, TestFromStandstillHasNothingToAssess) {
  Feed(kSpeed);
  Feed(0);  // its start still carries the previous test's block force and μ
  ASSERT_EQ(collector.assessments().size(), 2u);
  const TTestAssessment& a = collector.assessments()[1];
  for (const TAssessmentFigure& figure : AssessmentFigures()) {
    EXPECT_EQ(MachineFigureText(a, figure), kNone) << figure.key;
  }
}

// Above the speed floor of 20 km/h (5.5556 m/s) the last step begins at 20 − 924/64 m/s, where
// μ = 0.3 − 0.005 × 5.5625; without rotating masses the demand is μ there.
TEST_F(SyntheticHistory, ReadsTheDemandAboveTheSpeedFloor) {
  Feed(kSpeed);
  const TTestAssessment& a = collector.assessments().at(0);
  EXPECT_TRUE(Figure(a.PeakAdhesionAboveFloor, double(0.3f - 0.005f * 5.5625f), 1e-7));
  EXPECT_TRUE(Figure(a.PeakAdhesionAboveFloorSpeed, 5.5625 * 3.6, 1e-9));
  EXPECT_TRUE(ExceedsAdhesionLimit(a, 0.27));
  EXPECT_FALSE(ExceedsAdhesionLimit(a, 0.273));  // the demand over the stop peaks higher
  EXPECT_GT(*a.PeakAdhesion, 0.299);
}

// The stop of 239.375 m begins with 100 m at −10 ‰ and ends on level track: a mean of
// −1000 / 239.375 ‰. Without rotating masses ae loses g·ī/1000 on level track:
// 39.375 + 400 / (2 × (1 + 9.81 × 4.1775457 / 1000)) m.
TEST_F(SyntheticHistory, TakesTheMeanGradientUnderTheStop) {
  vehicle.EffectiveMass = vehicle.Mass;
  vehicle.Track = TTrackProfile(
      {{.start = 0, .gradient = -10, .text = "-10"}, {.start = 100, .gradient = 0, .text = "0"}});
  collector = TAssessmentCollector(vehicle);
  Feed(kSpeed);
  const TTestAssessment& a = collector.assessments().at(0);
  EXPECT_TRUE(Figure(a.MeanGradient, -4.177545691906006, 1e-9));
  EXPECT_TRUE(Figure(a.LevelDistance, 231.50133184180427, 1e-6));
  // A descent that begins beyond the stop leaves it on level track, as the field "Gradient" 0.
  vehicle.Track = TTrackProfile(
      {{.start = 0, .gradient = 0, .text = "0"}, {.start = 300, .gradient = -10, .text = "-10"}});
  collector = TAssessmentCollector(vehicle);
  Feed(kSpeed);
  EXPECT_EQ(collector.assessments().at(0).MeanGradient, kNone);
  EXPECT_EQ(collector.assessments().at(0).LevelDistance, kNone);
}

// The highest pressure of 4 bar fills a 5 bar cylinder to 80 %: the sheet and the page say so.
TEST_F(SyntheticHistory, NotesACylinderThatStayedBelow95Percent) {
  DecimalMarkScope comma(",");
  for (const auto& [maximum, percent, notes] :
       {std::tuple{4.0, 100.0, ""},
        {4.2, 4 / 4.2 * 100, ""},
        {5.0, 80.0, "cylinder napełniony do 80 % (< 95 %)"}}) {
    vehicle.MaxCylinderPressure = maximum;
    collector = TAssessmentCollector(vehicle);
    Feed(kSpeed);
    const TTestAssessment& a = collector.assessments().at(0);
    EXPECT_TRUE(Figure(a.FilledPercent, percent, 1e-9)) << maximum;
    EXPECT_EQ(AssessmentNotes(a), notes) << maximum;
  }
}

// Steps of the run's 1 ms, each losing 1 mm/s (a = 1 m/s²): the rotating masses' share of that
// deceleration is taken off the blocks' force. 0.25 × 40 kN × 8 blocks = 80 kN, of which
// 2 t × 1 m/s² = 2 kN decelerate the rotating masses: τ = 78 / (Mass·g).
TEST(AdhesionAboveFloor, DeductsTheRotatingMassesInertia) {
  TAssessedVehicle vehicle{.RegimeG = false, .Mass = 40, .BlocksPerAxle = 4, .AxleCount = 2};
  vehicle.EffectiveMass = 42;
  TAssessmentCollector collector(vehicle);
  collector.Record({.Step = 0, .SpeedBeforeStep = 10, .Speed = 10});
  const auto step = [&](long long n, float before, float force, float mu) {
    collector.Record({.Step = n,
                      .SpeedBeforeStep = before,
                      .Speed = before - 0.001f,
                      .BlockForce = force,
                      .Mu = mu});
  };
  step(1, 10, 40, 0.25f);
  step(2, 5.5f, 40, 0.4f);  // below 20 km/h: not read against the limit
  step(3, 9, 0, 0.5f);      // blocks off the wheels demand nothing
  collector.AddResult({10, 50, 5, 40});
  const TTestAssessment& a = collector.assessments().at(0);
  const double a1 = (10.0 - double(10 - 0.001f)) / 0.001;  // the deceleration as stored
  EXPECT_TRUE(Figure(a.PeakAdhesionAboveFloor, (80 - 2 * a1) / (40 * 9.81), 1e-9));
  EXPECT_TRUE(Figure(a.PeakAdhesionAboveFloorSpeed, 36, 1e-12));
  ASSERT_TRUE(a.PeakAdhesionAboveFloorTerms);
  EXPECT_NEAR(a.PeakAdhesionAboveFloorTerms->RotatingMass, 2, 1e-12);
  EXPECT_NEAR(a.PeakAdhesionAboveFloorTerms->Deceleration, 1, 1e-3);
  EXPECT_TRUE(Figure(a.PeakAdhesion, 0.4 * 40 * 8 / (40 * 9.81), 1e-7));  // over the whole stop
}

// Which figures a vehicle description leaves undefined.
struct VehicleCase {
  const char* name;
  TAssessedVehicle vehicle;
  bool lambda, adhesion;
};

class UndefinedFigures : public SyntheticHistory,
                         public ::testing::WithParamInterface<VehicleCase> {};

TEST_P(UndefinedFigures, FollowTheVehicle) {
  const VehicleCase& c = GetParam();
  collector = TAssessmentCollector(c.vehicle);
  Feed(100 / 3.6);
  const TTestAssessment& a = collector.assessments().at(0);
  EXPECT_EQ(a.LambdaVehicle.has_value(), c.lambda);
  EXPECT_EQ(a.LambdaTrain.has_value(), c.lambda);
  EXPECT_EQ(a.PeakAdhesion.has_value(), c.adhesion);
  EXPECT_EQ(a.PeakAdhesionSpeed.has_value(), c.adhesion);
  EXPECT_TRUE(a.ResponseTime && a.Deceleration);  // the vehicle does not enter these
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, UndefinedFigures,
    ::testing::Values(VehicleCase{"Complete", {false, 32, 4, 2}, true, true},
                      // The G position is assessed by another method.
                      VehicleCase{"RegimeG", {true, 32, 4, 2}, false, true},
                      VehicleCase{"MassDoesNotParse", {false, kNone, 4, 2}, true, false},
                      VehicleCase{"AxleCountDoesNotParse", {false, 32, 4, kNone}, true, false},
                      VehicleCase{"BlocksPerAxleDoNotParse", {false, 32, kNone, 2}, true, false},
                      VehicleCase{"NoMass", {false, 0, 4, 2}, true, false},
                      VehicleCase{"NegativeMass", {false, -32, 4, 2}, true, false},
                      // 1E-320 t carries no weight a demand can be measured against.
                      VehicleCase{"DenormalMass", {false, 1e-320, 4, 2}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssessedVehicle, IsReadWithoutRaising) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteFlag(V::RegimeG, true);
  fields.WriteText(V::Mass, "80,5");
  fields.WriteText(V::BlocksPerAxle, "0,1");  // stored in single precision, as the run does
  fields.WriteText(V::AxleCount, "cztery");
  const TAssessedVehicle vehicle = ReadAssessedVehicle(fields);
  EXPECT_TRUE(vehicle.RegimeG);
  EXPECT_EQ(vehicle.Mass, 80.5);
  EXPECT_EQ(vehicle.BlocksPerAxle, double(0.1f));
  EXPECT_EQ(vehicle.AxleCount, kNone);
}

// Records the test results' numbers too, to the bit.
class ResultRecordingObserver : public RecordingObserver {
 public:
  void AddResult(const TTestResult& r) override {
    char text[128];
    std::snprintf(text, sizeof text, "AddResult %a %a %a %a", r.InitialSpeed, r.Distance,
                  r.ElapsedTime, r.BlockForce);
    calls.push_back(text);
  }
};

// A vehicle given by a preset (or the stock vehicle) and assignments, run once plainly and once
// with the assessment attached.
class WithAndWithoutAssessment : public ::testing::Test {
 protected:
  void Prepare(const char* preset, bool sweep,
               const std::vector<std::pair<TFieldId, std::string>>& texts) {
    for (FieldTable* f : {&plainFields, &assessedFields}) {
      if (const TVehiclePreset* p = PresetByName(preset)) ApplyVehiclePreset(*f, *p);
      f->WriteFlag(T::SpeedSweep, sweep);
      for (const auto& [field, text] : texts) f->WriteText(field, text);
    }
  }
  // Returns the error message of each run, empty after a completed run.
  std::pair<std::string, std::string> RunBoth() {
    std::pair<std::string, std::string> errors;
    try {
      RunBrakingTest(plainFields, plain);
    } catch (const Exception& e) {
      errors.first = e.message();
    }
    collector.emplace(ReadAssessedVehicle(assessedFields));
    TAssessingObserver observer(assessed, *collector);
    TRunOptions options;
    options.probe = &*collector;
    try {
      RunBrakingTest(assessedFields, observer, options);
    } catch (const Exception& e) {
      errors.second = e.message();
    }
    return errors;
  }

  DecimalMarkScope comma_{","};
  FieldTable plainFields, assessedFields;
  ResultRecordingObserver plain, assessed;
  std::optional<TAssessmentCollector> collector;
};

struct RunCase {
  const char* name;
  const char* preset;  // none: the stock vehicle
  bool sweep;
  std::vector<std::pair<TFieldId, std::string>> texts;
  size_t tests;  // assessed
  bool fails;
};

const std::vector<std::pair<TFieldId, std::string>> kMasslessWagon = {
    {V::RotatingMassPercent, "0"}, {V::OwnMass, "100"}, {V::Mass, "50"}};

class RunUntouched : public WithAndWithoutAssessment,
                     public ::testing::WithParamInterface<RunCase> {};

// Every report, every row, every result number and the error are those of the plain run.
TEST_P(RunUntouched, ByTheAssessment) {
  const RunCase& c = GetParam();
  Prepare(c.preset, c.sweep, c.texts);
  const auto [plainError, assessedError] = RunBoth();
  EXPECT_EQ(assessedError, plainError);
  EXPECT_EQ(!plainError.empty(), c.fails) << plainError;
  ASSERT_GT(plain.calls.size(), 0u);
  EXPECT_EQ(assessed.calls, plain.calls);
  EXPECT_EQ(collector->assessments().size(), c.tests);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, RunUntouched,
    ::testing::Values(
        RunCase{"Stock", "", false, {}, 1, false},
        RunCase{"StockSeries", "", true, {{T::TestSpeed, "160"}}, 33, false},
        RunCase{"Empty412ZaSeries", "412Za-P", true, {}, 21, false},
        RunCase{"Loaded412ZaSeries", "412Za-L", true, {}, 21, false},
        RunCase{"Series111A", "111A", true, {}, 21, false},
        // No effective mass: the first step overflows.
        RunCase{"Overflow", "", false, kMasslessWagon, 0, true},
        // The same in a series: the test from standstill is done and assessed first.
        RunCase{"OverflowInASeries", "", true, kMasslessWagon, 1, true},
        // Unparseable fields are the run's to report, in its own reading order.
        RunCase{"MassDoesNotParse", "", false, {{V::Mass, "zły"}, {T::TestSpeed, "sto"}}, 0, true},
        RunCase{"AxleCountDoesNotParse", "", false, {{V::AxleCount, "4 osie"}}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Hands every record on, as a fan of probes does: a collector behind it sees the run's records,
// not, as the run's own probe, the values of its state.
class ForwardingProbe : public TStepProbe {
 public:
  explicit ForwardingProbe(TStepProbe& inner) : inner_(inner) {}
  void Record(const TStepRecord& record) override { inner_.Record(record); }

 private:
  TStepProbe& inner_;
};

// An assessment's numbers to the bit, a dash for each one not given.
std::string Bits(const TTestAssessment& a) {
  std::string text;
  for (const std::optional<double>& figure :
       {a.Delay, a.FillingTime, a.ResponseTime, a.Deceleration, a.LambdaVehicle, a.LambdaTrain,
        a.PeakAdhesion, a.PeakAdhesionSpeed, a.PeakAdhesionAboveFloor,
        a.PeakAdhesionAboveFloorSpeed, a.FilledPercent, a.LevelDistance}) {
    char number[64] = "-";
    if (figure) std::snprintf(number, sizeof number, "%a", *figure);
    text += std::string(number) + " ";
  }
  return text;
}

// The collector as the run's probe and the collector behind another probe assess alike.
TEST_P(RunUntouched, AndTheCollectorBehindAnotherProbeAssessesAlike) {
  const RunCase& c = GetParam();
  Prepare(c.preset, c.sweep, c.texts);
  RunBoth();
  TAssessmentCollector behind(ReadAssessedVehicle(plainFields));
  ForwardingProbe probe(behind);
  TAssessingObserver observer(plain, behind);
  try {
    RunBrakingTest(plainFields, observer, {.probe = &probe});
  } catch (const Exception&) {
  }
  ASSERT_EQ(behind.assessments().size(), collector->assessments().size());
  for (size_t i = 0; i < behind.assessments().size(); ++i) {
    EXPECT_EQ(Bits(behind.assessments()[i]), Bits(collector->assessments()[i])) << i;
  }
}

// The three example vehicles from 100 km/h, computed once and checked by hand: the cylinder
// starts filling 0.502 s into the test and fills at 1 bar/s to 95 % of its maximum pressure
// (3.9, 3.7 and 3.9 bar); λ from the distances of the result rows (426.18, 657.35 and
// 349.14 m); the demand peaks in the last millisecond, where μ of the composite blocks is
// highest, at μ·ΣK / (Mass·g) = 0.436 × 133.4 / (21 × 9.81), 0.407 × 474.9 / (80 × 9.81) and
// 0.429 × 232.6 / (40 × 9.81). Above 20 km/h, with the rotating masses' inertia deducted, the
// demand peaks at the floor, or for the 111A at 50 km/h, where regime R's high stage closes;
// only the loaded 412Za stays below 0.15 there. Each cylinder fills to its maximum pressure, and
// by the single-precision steps of its filling a little beyond.
struct PresetCase {
  const char* preset;
  double delay, fillingTime, responseTime, deceleration, lambdaVehicle, lambdaTrain, peakAdhesion,
      peakAdhesionSpeed, peakAboveFloor, peakAboveFloorSpeed, filledPercent;
  bool lambdaInRange;
};

class PresetFigures : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetFigures, From100KilometresPerHour) {
  const PresetCase& c = GetParam();
  DecimalMarkScope comma(",");
  FieldTable fields;
  ApplyVehiclePreset(fields, *PresetByName(c.preset));
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  TRunObserver silent;
  TAssessingObserver observer(silent, collector);
  RunBrakingTest(fields, observer, {.probe = &collector});
  ASSERT_EQ(collector.assessments().size(), 1u);
  const TTestAssessment& a = collector.assessments()[0];
  EXPECT_TRUE(Figure(a.Delay, c.delay, 1e-6));
  EXPECT_TRUE(Figure(a.FillingTime, c.fillingTime, 1e-6));
  EXPECT_TRUE(Figure(a.ResponseTime, c.responseTime, 1e-6));
  EXPECT_TRUE(Figure(a.Deceleration, c.deceleration, 1e-6));
  EXPECT_TRUE(Figure(a.LambdaVehicle, c.lambdaVehicle, 1e-5));
  EXPECT_TRUE(Figure(a.LambdaTrain, c.lambdaTrain, 1e-5));
  EXPECT_TRUE(Figure(a.PeakAdhesion, c.peakAdhesion, 1e-6));
  EXPECT_TRUE(Figure(a.PeakAdhesionSpeed, c.peakAdhesionSpeed, 1e-5));
  // The terms a sheet prints give the peak demand again, to the last bit.
  ASSERT_TRUE(a.PeakAdhesionTerms);
  const TAdhesionTerms& terms = *a.PeakAdhesionTerms;
  EXPECT_EQ(AdhesionDemand(terms.Mu, terms.BlockForce, terms.BlockCount, terms.Mass),
            *a.PeakAdhesion);
  EXPECT_EQ(terms.BlockCount, 16);
  EXPECT_EQ(terms.Mass, PresetByName(c.preset)->Mass);
  EXPECT_TRUE(Figure(a.PeakAdhesionAboveFloor, c.peakAboveFloor, 1e-6));
  EXPECT_TRUE(Figure(a.PeakAdhesionAboveFloorSpeed, c.peakAboveFloorSpeed, 1e-5));
  EXPECT_EQ(ExceedsAdhesionLimit(a, kDefaultAdhesionLimit), c.peakAboveFloor > 0.15);
  EXPECT_TRUE(Figure(a.FilledPercent, c.filledPercent, 1e-6));
  EXPECT_EQ(a.LambdaInRange, c.lambdaInRange);
  // The terms a sheet prints give the demand above the floor again.
  ASSERT_TRUE(a.PeakAdhesionAboveFloorTerms);
  const TAdhesionTerms& floor = *a.PeakAdhesionAboveFloorTerms;
  EXPECT_NEAR(
      (floor.Mu * floor.BlockForce * floor.BlockCount - floor.RotatingMass * floor.Deceleration) /
          (floor.Mass * kAdhesionGravity),
      *a.PeakAdhesionAboveFloor, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetFigures,
    ::testing::Values(
        PresetCase{"412Za-P", 0.501997, 3.704881, 2.354437, 1.069357, 113.984871, 134.935590,
                   0.282287, 0.003463, 0.162964, 20.003307, 100.023065, false},
        PresetCase{"412Za-L", 0.501997, 3.514894, 2.259444, 0.648862, 70.383913, 84.353858,
                   0.246215, 0.005802, 0.134539, 20.000937, 100.024705, true},
        PresetCase{"111A", 0.501997, 3.704881, 2.354437, 1.359694, 141.341932, 166.672680, 0.254518,
                   0.006387, 0.160859, 50.002539, 100.023065, false}),
    [](const auto& info) {
      std::string name = info.param.preset;
      std::erase(name, '-');
      return name;
    });

// A series reaches the relations' speeds as sums of single-precision steps of 5 km/h; each
// still shows as 100,00, 120,00, 140,00 and 160,00 km/h, so λ is given there and nowhere else.
TEST(SeriesAssessment, GivesBrakedWeightAtTheRelationsSpeeds) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  ApplyVehiclePreset(fields, Preset412ZaL);
  fields.WriteFlag(T::SpeedSweep, true);
  fields.WriteText(T::TestSpeed, "160");
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  TRunObserver silent;
  TAssessingObserver observer(silent, collector);
  RunBrakingTest(fields, observer, {.probe = &collector});

  std::vector<std::string> lambdas;
  for (const TTestAssessment& a : collector.assessments()) {
    const double speed = InKilometresPerHour(a.Result.InitialSpeed).value();
    EXPECT_EQ(IsBrakedWeightSpeed(speed), a.LambdaVehicle || a.LambdaTrain) << speed;
    if (a.LambdaVehicle || a.LambdaTrain) {
      lambdas.push_back(ResultRow(a.Result).substr(0, 6) + " " + FigureText(a.LambdaVehicle, 1) +
                        " " + FigureText(a.LambdaTrain, 1));
    }
  }
  // The loaded wagon stops from 120 km/h in 996 m: λ 80 % by the train relation.
  // From 150 km/h only the train's relation is published.
  EXPECT_EQ(lambdas,
            (std::vector<std::string>{"100,00 70,4 84,4", "120,00 65,0 80,4", "140,00 66,6 82,5",
                                      "150,00 \u2014 83,2", "160,00 68,7 84,5"}));
  const TTestAssessment* highest = HighestAdhesionDemand(collector.assessments());
  ASSERT_NE(highest, nullptr);
  EXPECT_TRUE(Figure(highest->PeakAdhesionAboveFloor, 0.134540, 1e-6));
}

TEST(FigureText, ShowsTheDecimalMarkOrADash) {
  DecimalMarkScope comma(",");
  EXPECT_EQ(FigureText(70.383913, 1), "70,4");
  EXPECT_EQ(FigureText(0.0058, 2), "0,01");
  EXPECT_EQ(FigureText(std::nullopt, 3), "\u2014");
}

}  // namespace
}  // namespace tebus
