// The ETCS conversion model: the worked values of its decelerations and build-up times, where it
// stops being valid, and the stop it predicts on level track, on gradients and on a descent the
// brake cannot hold.

#include "core/EtcsConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tebus::etcs {
namespace {

struct DecelerationCase {
  double lambda;
  TBrakeKind brake;
  double speed;  // km/h
  double deceleration;
};

TEST(EtcsConversion, GivesTheWorkedDecelerations) {
  const DecelerationCase cases[] = {
      {50, TBrakeKind::Emergency, 50, 0.451},      {50, TBrakeKind::Emergency, 110, 0.409775},
      {50, TBrakeKind::Emergency, 160, 0.318125},  {100, TBrakeKind::Emergency, 0, 0.826},
      {100, TBrakeKind::Emergency, 120.9, 0.826},  {100, TBrakeKind::Emergency, 121, 0.6171},
      {100, TBrakeKind::Emergency, 160, 0.5915},   {100, TBrakeKind::Emergency, 190, 0.58173},
      {150, TBrakeKind::Emergency, 50, 1.201},     {150, TBrakeKind::Emergency, 110, 1.201},
      {150, TBrakeKind::Emergency, 160, 0.890625}, {150, TBrakeKind::Service, 50, 1.0885},
      {150, TBrakeKind::Service, 137.5, 1.0885},
  };
  for (const DecelerationCase& c : cases) {
    const auto steps = BasicDeceleration(ModelLambda(c.lambda, c.brake));
    EXPECT_NEAR(DecelerationAt(steps, c.speed), c.deceleration, 1e-12)
        << "λ " << c.lambda << " at " << c.speed << " km/h";
  }
}

TEST(EtcsConversion, GivesTheWorkedLimitSpeeds) {
  EXPECT_NEAR(LimitSpeed(50), 89.90, 0.005);
  EXPECT_NEAR(LimitSpeed(100), 120.95, 0.005);
  EXPECT_NEAR(LimitSpeed(ModelLambda(150, TBrakeKind::Service)), 137.5253, 0.00005);
  EXPECT_EQ(ModelLambda(150, TBrakeKind::Service), 135);
  EXPECT_EQ(ModelLambda(150, TBrakeKind::Emergency), 150);
}

TEST(EtcsConversion, StepsStartAtTheLimitSpeedAndFollowTheRanges) {
  // λ 100: AD_0 up to V_lim, range 2 left out (its upper bound 120 is below V_lim), range 3 from
  // V_lim.
  const auto steps = BasicDeceleration(100);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].From, 0);
  EXPECT_EQ(steps[0].To, LimitSpeed(100));
  EXPECT_EQ(steps[1].From, LimitSpeed(100));
  EXPECT_EQ(steps[1].To, 150);
  EXPECT_NEAR(steps[1].Deceleration, 0.6171, 1e-12);
  EXPECT_EQ(steps[2].From, 150);
  EXPECT_EQ(steps[2].To, 180);
  EXPECT_EQ(steps[3].From, 180);
  EXPECT_EQ(steps[3].To, std::numeric_limits<double>::infinity());
}

TEST(EtcsConversion, LeavesOutARangeThatEndsExactlyAtTheLimitSpeed) {
  // The λ0 whose V_lim is 100 km/h to the last bit: range 1 (up to 100 km/h) does not exceed
  // it, so AD_0 holds up to 100 km/h and range 2 follows, without a step of no width.
  double lambda0 = std::pow(100 / 16.85, 1 / 0.428);
  for (int i = 0; i < 64 && LimitSpeed(lambda0) != 100; ++i) {
    lambda0 = std::nextafter(lambda0, LimitSpeed(lambda0) < 100 ? 1e9 : 0.0);
  }
  ASSERT_EQ(LimitSpeed(lambda0), 100) << "no λ0 gives V_lim 100 km/h exactly";
  const auto steps = BasicDeceleration(lambda0);
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].To, 100);
  EXPECT_EQ(steps[1].From, 100);
  EXPECT_EQ(steps[1].To, 120);
  EXPECT_NEAR(DecelerationAt(steps, 100), 0.0075 * lambda0 + 0.076, 1e-15);
  // Just below the bound range 1 is kept, from V_lim on.
  const auto below = BasicDeceleration(std::nextafter(lambda0, 0.0));
  ASSERT_EQ(below.size(), 6u);
  EXPECT_LT(below[1].From, 100);
  EXPECT_EQ(below[1].To, 100);
}

struct BuildUpCase {
  TBrakeKind brake;
  TBrakePosition position;
  TTrainCategory category;
  double length;
  double toStandstill;
  double toTargetSpeed;
};

TEST(EtcsConversion, GivesTheWorkedBuildUpTimes) {
  using enum TBrakePosition;
  const BuildUpCase cases[] = {
      {TBrakeKind::Emergency, P, TTrainCategory::Passenger, 400, 5.02, 6.024},
      {TBrakeKind::Emergency, P, TTrainCategory::Passenger, 700, 10.63, 12.756},
      // A short train counts as 400 m long in the emergency brake in P.
      {TBrakeKind::Emergency, P, TTrainCategory::Passenger, 14, 5.02, 6.024},
      {TBrakeKind::Emergency, G, TTrainCategory::Freight, 400, 12.80, 14.848},
      {TBrakeKind::Emergency, G, TTrainCategory::Freight, 700, 14.45, 16.762},
      // Above 900 m a freight train takes the second row: −0,40 + 1,60·12 + 0,03·144.
      {TBrakeKind::Emergency, P, TTrainCategory::Freight, 1200, 23.12, 27.744},
      // The service brake of a passenger train takes its own length: 3 + 1,5·2 + 0,1·4.
      {TBrakeKind::Service, P, TTrainCategory::Passenger, 200, 6.4, 7.68},
      // ... and that of a freight train in G at least 400 m: 3 + 2,77·4.
      {TBrakeKind::Service, G, TTrainCategory::Freight, 100, 14.08, 16.3328},
      {TBrakeKind::Service, P, TTrainCategory::Freight, 1000, 31.7, 38.04},
  };
  for (const BuildUpCase& c : cases) {
    const TBuildUpTimes times = BuildUpTimes(c.brake, c.position, c.category, c.length);
    EXPECT_NEAR(times.ToStandstill, c.toStandstill, 1e-12) << c.length << " m";
    EXPECT_NEAR(times.ToTargetSpeed, c.toTargetSpeed, 1e-12) << c.length << " m";
  }
}

struct ValidityCase {
  double lambda;
  double length;
  TTrainCategory category;
  TBrakePosition position;
  double maxSpeed;
  std::vector<TInvalidity> invalid;
};

TEST(EtcsConversion, IsValidOnlyWithinItsBounds) {
  using enum TInvalidity;
  constexpr auto passenger = TTrainCategory::Passenger;
  constexpr auto freight = TTrainCategory::Freight;
  constexpr auto P = TBrakePosition::P;
  const ValidityCase cases[] = {
      {29.9, 400, passenger, P, 160, {LambdaTooLow}},
      {30, 400, passenger, P, 160, {}},
      {250, 400, passenger, P, 160, {}},
      {250.1, 400, passenger, P, 160, {LambdaTooHigh}},
      {100, 900, passenger, P, 160, {}},
      {100, 901, passenger, P, 160, {TrainTooLong}},
      {100, 901, freight, P, 160, {}},
      {100, 1500, freight, P, 160, {}},
      {100, 1500.5, freight, P, 160, {TrainTooLong}},
      {100, 400, passenger, P, 200, {}},
      {100, 400, passenger, P, 200.01, {SpeedTooHigh}},
      {100, 400, passenger, TBrakePosition::G, 160, {PassengerTrainInG}},
      {100, 400, freight, TBrakePosition::G, 160, {}},
      {std::nan(""), 400, passenger, P, 160, {LambdaTooLow, LambdaTooHigh}},
      {20, 1000, passenger, P, 250, {LambdaTooLow, SpeedTooHigh, TrainTooLong}},
  };
  for (const ValidityCase& c : cases) {
    const TConversionInput input{c.lambda, c.length, c.position, c.category, c.maxSpeed};
    EXPECT_EQ(Invalidities(input), c.invalid) << "λ " << c.lambda << ", " << c.length << " m";
    const TConversionModel model = ConvertBrakePercentage(input);
    EXPECT_EQ(model.Invalid, c.invalid);
    // Outside its validity nothing is computed from the model.
    EXPECT_EQ(model.Emergency.empty(), !c.invalid.empty());
  }
}

TEST(EtcsConversion, ModelOfTheIssuesExampleTrain) {
  const TConversionModel model =
      ConvertBrakePercentage({100, 700, TBrakePosition::P, TTrainCategory::Passenger, 160},
                             {.Kv = 0.7, .Kr = 0.9, .Kt = 1.1});
  ASSERT_TRUE(model.Invalid.empty());
  EXPECT_NEAR(model.EmergencyLimitSpeed, 120.95, 0.005);
  EXPECT_NEAR(model.EmergencyTimes.ToStandstill, 10.63, 1e-12);
  EXPECT_NEAR(model.SafeBuildUpTime, 1.1 * 10.63, 1e-12);
  ASSERT_EQ(model.Safe.size(), model.Emergency.size());
  for (size_t i = 0; i < model.Safe.size(); ++i) {
    EXPECT_NEAR(model.Safe[i].Deceleration, 0.63 * model.Emergency[i].Deceleration, 1e-15);
    EXPECT_EQ(model.Safe[i].From, model.Emergency[i].From);
  }
  // The service brake of λ 100 is below 135: the same steps as the emergency brake.
  EXPECT_EQ(model.ServiceLimitSpeed, model.EmergencyLimitSpeed);
  // 3 + 1,5·7 + 0,1·49.
  EXPECT_NEAR(model.ServiceTimes.ToStandstill, 18.4, 1e-12);
}

TEST(EtcsGradient, TakesTheRotatingMassThatHelpsTheBrakeLess) {
  EXPECT_NEAR(GradientDeceleration(10), 9.81 * 10 / 1150, 1e-15);
  EXPECT_NEAR(GradientDeceleration(-10), 9.81 * -10 / 1020, 1e-15);
  EXPECT_NEAR(GradientDeceleration(-10, 8), 9.81 * -10 / 1080, 1e-15);
  EXPECT_EQ(GradientDeceleration(0), 0);
}

TEST(EtcsGradient, CountsTheLowestGradientUnderTheTrain) {
  const std::vector<TGradientSegment> line = {{0, 5}, {100, -8}, {150, 2}, {400, 0}};
  EXPECT_EQ(GradientUnderTrain(line, 50, 30), 5);
  // The front on the descent.
  EXPECT_EQ(GradientUnderTrain(line, 100, 30), -8);
  // The descent still under the rear.
  EXPECT_EQ(GradientUnderTrain(line, 170, 30), -8);
  EXPECT_EQ(GradientUnderTrain(line, 180.5, 30), 2);
  EXPECT_EQ(GradientUnderTrain(line, 500, 30), 0);
  // Behind the braking start the first segment holds.
  EXPECT_EQ(GradientUnderTrain(line, 0, 400), 5);
  EXPECT_EQ(GradientUnderTrain({}, 10, 10), 0);
}

// The distance of the stop on a uniform line, worked by hand: the build-up time at the initial
// speed, then v² / (2a) in each step.
TEST(EtcsStoppingCurve, StopsWhereTheStepsSayOnLevelTrack) {
  const std::vector<TDecelerationStep> steps = BasicDeceleration(100);
  const TStoppingCurve curve = StoppingCurve(steps, 10.63, 160, {}, 700);
  ASSERT_TRUE(curve.Distance.has_value());
  const double vlim = LimitSpeed(100) / 3.6, v150 = 150 / 3.6, v160 = 160 / 3.6;
  const double expected = v160 * 10.63 + (v160 * v160 - v150 * v150) / (2 * 0.5915) +
                          (v150 * v150 - vlim * vlim) / (2 * 0.6171) + vlim * vlim / (2 * 0.826);
  EXPECT_NEAR(*curve.Distance, expected, 1e-9);
  EXPECT_EQ(curve.Points.front().Distance, 0);
  EXPECT_EQ(curve.Points.back().Speed, 0);
  EXPECT_EQ(curve.Points.back().Distance, *curve.Distance);
  for (size_t i = 1; i < curve.Points.size(); ++i) {
    EXPECT_GE(curve.Points[i].Distance, curve.Points[i - 1].Distance);
    EXPECT_LE(curve.Points[i].Speed, curve.Points[i - 1].Speed);
  }
  // Uphill the stop is shorter by the gradient's share, downhill longer.
  const double level = *curve.Distance;
  const auto up = StoppingCurve(steps, 10.63, 160, {{0, 10}}, 700).Distance;
  const auto down = StoppingCurve(steps, 10.63, 160, {{0, -10}}, 700).Distance;
  ASSERT_TRUE(up && down);
  EXPECT_LT(*up, level);
  EXPECT_GT(*down, level);
  const double a = 0.826 + GradientDeceleration(-10);
  const double slow = 50 / 3.6;
  EXPECT_NEAR(*StoppingCurve(steps, 0, 50, {{0, -10}}, 700).Distance, slow * slow / (2 * a), 1e-9);
}

TEST(EtcsStoppingCurve, FollowsTheGradientUnderTheTrainAlongTheLine) {
  // 0,5 m/s² from 72 km/h (20 m/s); a 20 ‰ descent from 100 m to 110 m stays under a 50 m train
  // until its front is at 160 m.
  const std::vector<TDecelerationStep> steps = {{0, std::numeric_limits<double>::infinity(), 0.5}};
  const std::vector<TGradientSegment> line = {{0, 0}, {100, -20}, {110, 0}};
  const TStoppingCurve curve = StoppingCurve(steps, 0, 72, line, 50);
  ASSERT_TRUE(curve.Distance.has_value());
  const double descent = 0.5 + GradientDeceleration(-20);
  const double at100 = 400 - 2 * 0.5 * 100;       // v² at 100 m
  const double at160 = at100 - 2 * descent * 60;  // v² at 160 m
  EXPECT_NEAR(*curve.Distance, 160 + at160 / (2 * 0.5), 1e-9);
}

TEST(EtcsStoppingCurve, NeverStopsOnADescentTheBrakeCannotHold) {
  const std::vector<TDecelerationStep> steps = BasicDeceleration(40);  // AD_0 0,376 m/s²
  const TStoppingCurve steep = StoppingCurve(steps, 5, 80, {{0, -40}}, 400);
  EXPECT_FALSE(steep.Distance.has_value());
  // The same descent, ending: the train speeds up on it and stops after it.
  const TStoppingCurve ending = StoppingCurve(steps, 5, 80, {{0, -40}, {300, 0}}, 100);
  ASSERT_TRUE(ending.Distance.has_value());
  double highest = 0;
  for (const TCurvePoint& point : ending.Points) highest = std::max(highest, point.Speed);
  EXPECT_GT(highest, 80);
  EXPECT_GT(*ending.Distance, 400);
}

}  // namespace
}  // namespace tebus::etcs
