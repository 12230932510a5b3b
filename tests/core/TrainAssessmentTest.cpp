// A train's figures: one vehicle's are that vehicle's, identical vehicles braking at once declare
// what one of them does, and along a train braked through its pipe the delays grow, the shares
// of the braking force add up to the whole and the simulated percentage falls below the
// declared one.

#include "core/TrainAssessment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/AssessmentCollector.h"
#include "core/Assignment.h"
#include "core/FieldTable.h"
#include "core/Presets.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::unique_ptr<FieldTable> Vehicle(const char* preset, std::vector<std::string> assignments = {}) {
  auto fields = std::make_unique<FieldTable>();
  if (preset != nullptr) ApplyVehiclePreset(*fields, *PresetByName(preset));
  for (const std::string& assignment : assignments) {
    ApplyAssignment(*fields, ParseAssignment(assignment));
  }
  return fields;
}

std::vector<TTrainTestAssessment> TrainFigures(const TTrain& train, FieldTable& settings) {
  TRunObserver quiet;
  TTrainAssessmentCollector collector(train, ReadAssessedVehicle(*train.groups.back().fields),
                                      DeclaredBrakedWeights(train, settings, nullptr), quiet);
  RunTrainBrakingTest(train, settings, collector.observer(),
                      {.probe = &collector.probe(), .fieldsFixed = true}, &collector.brakes());
  return collector.assessments();
}

std::vector<TTestAssessment> VehicleFigures(FieldTable& fields) {
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  TRunObserver quiet;
  RunAssessedBrakingTest(fields, quiet, collector);
  return collector.assessments();
}

std::vector<std::string> Texts(const TTestAssessment& test) {
  std::vector<std::string> texts;
  for (const TAssessmentFigure& figure : AssessmentFigures()) {
    texts.push_back(MachineFigureText(test, figure).value_or("-"));
  }
  return texts;
}

TEST(TrainAssessment, OfOneVehicleIsThatVehiclesAndDeclaresItsOwnLambda) {
  const DecimalMarkScope comma(",");
  for (const char* preset : {"412Za-P", "412Za-L", "111A"}) {
    SCOPED_TRACE(preset);
    const std::unique_ptr<FieldTable> fields = Vehicle(preset, {"SpeedSweep=1", "TestSpeed=160"});
    const TTrain train{.groups = {{.fields = fields.get()}}};
    const std::vector<TTestAssessment> own = VehicleFigures(*fields);
    const std::vector<TTrainTestAssessment> figures = TrainFigures(train, *fields);
    ASSERT_EQ(figures.size(), own.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
      EXPECT_EQ(Texts(figures[i].Train), Texts(own[i]));
      ASSERT_EQ(figures[i].DeclaredPercentage.has_value(), own[i].LambdaVehicle.has_value());
      if (own[i].LambdaVehicle) {
        EXPECT_NEAR(*figures[i].DeclaredPercentage, *own[i].LambdaVehicle, 1e-12);
      }
      ASSERT_EQ(figures[i].Vehicles.size(), 1u);
      EXPECT_EQ(figures[i].Vehicles[0].Delay, own[i].Delay);
      EXPECT_EQ(figures[i].Vehicles[0].FillingTime, own[i].FillingTime);
      EXPECT_EQ(figures[i].Vehicles[0].BrakingShare, i == 0 ? 0 : 1);  // 0 km/h: no braking
    }
  }
}

TEST(TrainAssessment, IdenticalVehiclesAtOnceDeclareAndSimulateWhatOneDoes) {
  const DecimalMarkScope comma(",");
  const std::unique_ptr<FieldTable> fields = Vehicle("412Za-P", {"TestSpeed=120"});
  const TTestAssessment own = VehicleFigures(*fields).back();
  const TTrain train{.groups = {{.fields = fields.get(), .count = 20}},
                     .brakePipeSpeed = kInfinity};
  const TTrainTestAssessment test = TrainFigures(train, *fields).back();
  ASSERT_TRUE(own.LambdaVehicle && own.LambdaTrain);
  EXPECT_DOUBLE_EQ(*test.DeclaredPercentage, *own.LambdaVehicle);
  EXPECT_EQ(test.Train.LambdaTrain, own.LambdaTrain);
  EXPECT_FALSE(test.Train.LambdaVehicle);
  EXPECT_DOUBLE_EQ(*test.Difference, *own.LambdaTrain - *own.LambdaVehicle);
  EXPECT_EQ(test.Train.ResponseTime, own.ResponseTime);
  for (const TTrainVehicleFigures& vehicle : test.Vehicles) {
    EXPECT_DOUBLE_EQ(vehicle.BrakingShare, 1.0 / 20);
  }
}

TEST(TrainAssessment, AlongTheTrainDelaysGrowAndTheSharesMakeTheWhole) {
  const DecimalMarkScope comma(",");
  const std::unique_ptr<FieldTable> fields = Vehicle("412Za-L");
  const TTrain slow{.groups = {{.mass = 80, .length = 20}, {.fields = fields.get(), .count = 20}},
                    .brakePipeSpeed = 250};
  TTrain fast = slow;
  fast.brakePipeSpeed = kInfinity;
  const TTrainTestAssessment test = TrainFigures(slow, *fields).back();
  const TTrainTestAssessment atOnce = TrainFigures(fast, *fields).back();
  ASSERT_EQ(test.Vehicles.size(), 21u);
  EXPECT_FALSE(test.Vehicles[0].braked);
  double shares = 0;
  for (std::size_t i = 1; i < test.Vehicles.size(); ++i) {
    SCOPED_TRACE(i);
    const TTrainVehicleFigures& vehicle = test.Vehicles[i];
    EXPECT_DOUBLE_EQ(vehicle.PipeDelay, 14.0 * static_cast<double>(i - 1) / 250);
    EXPECT_NEAR(*vehicle.Delay, *test.Vehicles[1].Delay + vehicle.PipeDelay, 0.0015);
    if (i > 1) {
      EXPECT_LE(vehicle.BrakingShare, test.Vehicles[i - 1].BrakingShare);
    }
    shares += vehicle.BrakingShare;
  }
  EXPECT_NEAR(shares, 1, 1e-12);
  EXPECT_GT(*test.Train.ResponseTime, *test.Vehicles[1].ResponseTime);
  EXPECT_GT(test.Train.Result.Distance, atOnce.Train.Result.Distance);
  EXPECT_LT(*test.Train.LambdaTrain, *atOnce.Train.LambdaTrain);
  // The declared percentage knows nothing of the pipe; the locomotive's mass lowers it by its
  // share of the train's mass.
  const TTestAssessment own = VehicleFigures(*fields).back();
  const double mass = 20 * ToDouble(ReadNumber(*fields, TVehicleParameters::Mass));
  EXPECT_EQ(test.DeclaredPercentage, atOnce.DeclaredPercentage);
  EXPECT_NEAR(*test.DeclaredPercentage, *own.LambdaVehicle * mass / (mass + 80), 1e-9);
}

}  // namespace
}  // namespace tebus
