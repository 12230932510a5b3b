// The braking run of a train, held to three properties: a train of one vehicle is that vehicle's
// run to the last bit (reports, step records, errors, assessment), identical vehicles that all
// brake at once stop exactly where one of them does, and a slower brake pipe never shortens a
// stop.

#include "core/TrainRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Assessment.h"
#include "core/AssessmentCollector.h"
#include "core/Assignment.h"
#include "core/FieldTable.h"
#include "core/Presets.h"
#include "core/TrackProfile.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/RecordingObserver.h"

namespace tebus {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Every record's bits, one after the other.
class RecordingProbe : public TStepProbe {
 public:
  std::vector<std::uint32_t> records;
  void Record(const TStepRecord& r) override {
    records.push_back(static_cast<std::uint32_t>(r.Step));
    for (const float value : {r.InitialSpeed, r.ElapsedTime, r.SpeedBeforeStep, r.Speed, r.Distance,
                              r.PipePressure, r.CylinderPressure, r.BlockForce, r.Mu}) {
      records.push_back(std::bit_cast<std::uint32_t>(value));
    }
  }
};

// Two probes as one.
class BothProbes : public TStepProbe {
 public:
  BothProbes(TStepProbe& a, TStepProbe& b) : a_(a), b_(b) {}
  void Record(const TStepRecord& record) override {
    a_.Record(record);
    b_.Record(record);
  }

 private:
  TStepProbe& a_;
  TStepProbe& b_;
};

// Everything a run shows.
struct Outcome {
  std::vector<std::string> calls;
  std::vector<std::uint32_t> records;
  std::vector<std::string> figures;  // every assessment figure of every test, as CSV has it
  std::vector<TTestResult> results;
  std::string error;
};

struct Vehicle {
  const char* preset = nullptr;
  std::vector<std::string> assignments;
};

std::unique_ptr<FieldTable> FieldsOf(const Vehicle& vehicle) {
  auto fields = std::make_unique<FieldTable>();
  if (vehicle.preset != nullptr) ApplyVehiclePreset(*fields, *PresetByName(vehicle.preset));
  for (const std::string& assignment : vehicle.assignments) {
    ApplyAssignment(*fields, ParseAssignment(assignment));
  }
  return fields;
}

// The run of one vehicle (`train` null) or of `train` with the settings `fields`, assessed as the
// vehicle of `fields`.
Outcome RunOf(FieldTable& fields, const TTrain* train, TFaultCheck check,
              const TTrackProfile* track) {
  TAssessedVehicle assessed = ReadAssessedVehicle(fields);
  if (track != nullptr) assessed.Track = *track;
  TAssessmentCollector collector(assessed);
  RecordingObserver observer;
  TAssessingObserver assessing(observer, collector);
  RecordingProbe probe;
  BothProbes probes(probe, collector);
  const TRunOptions options{.probe = &probes, .faultCheck = check, .track = track};
  Outcome outcome;
  try {
    if (train == nullptr) {
      RunBrakingTest(fields, assessing, options);
    } else {
      RunTrainBrakingTest(*train, fields, assessing, options);
    }
  } catch (const Exception& error) {
    outcome.error = error.message();
  }
  outcome.calls = observer.calls;
  outcome.records = std::move(probe.records);
  outcome.results = observer.results;
  for (const TTestAssessment& test : collector.assessments()) {
    for (const TAssessmentFigure& figure : AssessmentFigures()) {
      outcome.figures.push_back(MachineFigureText(test, figure).value_or("-"));
    }
  }
  return outcome;
}

bool SameResults(const std::vector<TTestResult>& a, const std::vector<TTestResult>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const TTestResult& x, const TTestResult& y) {
           return std::memcmp(&x, &y, sizeof x) == 0;
         });
}

struct OneVehicle {
  const char* name;
  Vehicle vehicle;
  const char* track = nullptr;  // a track file's text
};

class OneVehicleTrain : public ::testing::TestWithParam<OneVehicle> {};

TEST_P(OneVehicleTrain, IsTheVehiclesRunToTheBit) {
  const DecimalMarkScope comma(",");
  const OneVehicle& c = GetParam();
  std::optional<TTrackProfile> track;
  if (c.track != nullptr) track = ParseTrackFile(c.track, "track.txt");
  for (const TFaultCheck check : {TFaultCheck::Deferred, TFaultCheck::AtEachOperation}) {
    const std::unique_ptr<FieldTable> fields = FieldsOf(c.vehicle);
    const TTrain train{.groups = {{.fields = fields.get()}}, .brakePipeSpeed = 250};
    const Outcome vehicle = RunOf(*fields, nullptr, check, track ? &*track : nullptr);
    const Outcome ofTrain = RunOf(*fields, &train, check, track ? &*track : nullptr);
    EXPECT_EQ(ofTrain.error, vehicle.error);
    EXPECT_EQ(ofTrain.calls, vehicle.calls);
    EXPECT_TRUE(ofTrain.records == vehicle.records);
    EXPECT_TRUE(SameResults(ofTrain.results, vehicle.results));
    EXPECT_EQ(ofTrain.figures, vehicle.figures);
    EXPECT_FALSE(vehicle.calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, OneVehicleTrain,
    ::testing::Values(
        OneVehicle{"Stock", {}},
        OneVehicle{"StockSeries", {nullptr, {"SpeedSweep=1", "TestSpeed=30"}}},
        OneVehicle{"Passenger", {"412Za-P", {"SpeedSweep=1", "TestSpeed=25"}}},
        OneVehicle{"Empty", {"412Za-L", {"SpeedSweep=1", "TestSpeed=25"}}},
        OneVehicle{"RegimeRFrom160", {"111A", {"TestSpeed=160"}}},
        OneVehicle{"RegimeG", {nullptr, {"RegimeG=1", "TestSpeed=80"}}},
        OneVehicle{"Descent", {"111A", {"Gradient=-12,5", "SpeedSweep=1", "TestSpeed=30"}}},
        OneVehicle{"EndlessDescent", {nullptr, {"Gradient=-100"}}},
        OneVehicle{"ScaledFriction",
                   {nullptr, {"FrictionScale=0,85", "SpeedSweep=1", "TestSpeed=25"}}},
        OneVehicle{"OwnFrictionLaw",
                   {nullptr,
                    {"BlockMaterial=10", "FrictionLaw=karwatzki:0,055:196,2:49,05:150:75",
                     "SpeedSweep=1", "TestSpeed=25"}}},
        OneVehicle{"OwnFrictionLawRefused",
                   {nullptr, {"BlockMaterial=10", "FrictionLaw=table:0:0,2/50:-0,01"}}},
        OneVehicle{
            "OwnFrictionLawNegativeOnADescent",
            {nullptr,
             {"BlockMaterial=10", "FrictionLaw=table:0:0,02/100,4:0,02/120:-0,1", "Gradient=-80"}}},
        OneVehicle{"TrackFile", {"412Za-L", {}}, "0 0\n100 -20\n300 5\n"},
        OneVehicle{"NegativeEffectiveMass",
                   {nullptr, {"RotatingMassPercent=0", "OwnMass=51", "Mass=50"}}},
        OneVehicle{"ZeroMass", {nullptr, {"Mass=0", "OwnMass=0"}}},
        OneVehicle{"TextThatIsNoNumber", {nullptr, {"RiggingRatio=abc"}}},
        OneVehicle{"CylinderSizeNotInTheTable", {nullptr, {"CylinderSize=17\"", "TestSpeed=3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The train's result with the settings `settings` (the first vehicle's own run's).
TTestResult TrainResult(const TTrain& train, FieldTable& settings) {
  RecordingObserver observer;
  RunTrainBrakingTest(train, settings, observer, {.fieldsFixed = true});
  EXPECT_EQ(observer.results.size(), 1u);
  return observer.results.back();
}

TEST(TrainRun, IdenticalVehiclesBrakingAtOnceStopWhereOneDoes) {
  const DecimalMarkScope comma(",");
  for (const Vehicle& vehicle :
       {Vehicle{}, Vehicle{"412Za-L", {}}, Vehicle{"111A", {"Gradient=-5", "TestSpeed=120"}},
        Vehicle{"412Za-P", {"FrictionScale=1,1"}}}) {
    const std::unique_ptr<FieldTable> fields = FieldsOf(vehicle);
    RecordingObserver one;
    RunBrakingTest(*fields, one);
    for (const long long count : {2, 40, 500}) {
      SCOPED_TRACE(count);
      const TTrain train{.groups = {{.fields = fields.get(), .count = count, .length = 3}},
                         .brakePipeSpeed = kInfinity};
      EXPECT_EQ(TrainBrakeStateCount(train), 1);
      EXPECT_TRUE(SameResults({TrainResult(train, *fields)}, one.results));
    }
  }
}

// Each vehicle on its own: the same vehicles as states of their own stop exactly where they do
// too (the brake states are not merged, each has the share of one vehicle).
TEST(TrainRun, IdenticalGroupsBrakingAtOnceStopWhereOneDoes) {
  const DecimalMarkScope comma(",");
  const std::unique_ptr<FieldTable> fields = FieldsOf({"412Za-L", {}});
  RecordingObserver one;
  RunBrakingTest(*fields, one);
  const TTrain train{.groups = {{.fields = fields.get()}, {.fields = fields.get()}},
                     .brakePipeSpeed = kInfinity};
  EXPECT_EQ(TrainBrakeStateCount(train), 2);
  const TTestResult result = TrainResult(train, *fields);
  EXPECT_NEAR(result.Distance, one.results.back().Distance, 0.01);
}

struct Propagation {
  const char* name;
  std::vector<Vehicle> vehicles;  // one group of ten per vehicle
  float unbrakedMass = 0;         // t ahead of them; 0: none
  std::vector<std::string> settings;
};

class SlowerPipe : public ::testing::TestWithParam<Propagation> {};

TEST_P(SlowerPipe, NeverShortensTheStop) {
  const DecimalMarkScope comma(",");
  const Propagation& c = GetParam();
  std::vector<std::unique_ptr<FieldTable>> fields;
  for (const Vehicle& vehicle : c.vehicles) fields.push_back(FieldsOf(vehicle));
  FieldTable settings;
  for (const std::string& setting : c.settings) {
    ApplyAssignment(settings, ParseAssignment(setting));
  }
  float previous = 0;
  for (const double speed : {kInfinity, 2000.0, 250.0, 100.0, 20.0}) {
    SCOPED_TRACE(speed);
    TTrain train{.groups = {}, .brakePipeSpeed = speed};
    if (c.unbrakedMass > 0) train.groups.push_back({.mass = c.unbrakedMass, .length = 20});
    for (const auto& vehicle : fields) {
      train.groups.push_back({.fields = vehicle.get(), .count = 10, .length = 14});
    }
    const float distance = TrainResult(train, settings).Distance;
    EXPECT_GE(distance, previous);
    if (speed == 250.0) {
      EXPECT_GT(distance, previous);
    }
    previous = distance;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trains, SlowerPipe,
    ::testing::Values(Propagation{"TenStock", {Vehicle{}}, 0, {"TestSpeed=60"}},
                      Propagation{"TwoFilesBehindALocomotive",
                                  {Vehicle{"412Za-L", {}}, Vehicle{"412Za-P", {}}},
                                  80,
                                  {"TestSpeed=80"}},
                      Propagation{"RegimeROnADescent", {Vehicle{"111A", {}}}, 0, {"Gradient=-8"}},
                      Propagation{
                          "RegimeG", {Vehicle{nullptr, {"RegimeG=1"}}}, 0, {"TestSpeed=60"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Deferred fault checking is a way of computing the same steps: a train of several vehicles
// gives the same reports, records and errors either way, also when one of its vehicles faults.
TEST(TrainRun, DeferredCheckingGivesTheCheckedRun) {
  const DecimalMarkScope comma(",");
  struct Case {
    const char* name;
    std::vector<Vehicle> vehicles;
    std::vector<std::string> settings;
    const char* error;
  };
  const Case cases[] = {
      {"TwoFilesOnADescent", {{"412Za-L", {}}, {"111A", {}}}, {"Gradient=-6", "TestSpeed=50"}, ""},
      {"ScaledFrictionSeries",
       {{nullptr, {"FrictionScale=0,9"}}, {}},
       {"SpeedSweep=1", "TestSpeed=20"},
       ""},
      {"SecondVehicleWithoutMass",
       {{}, {nullptr, {"Mass=0", "OwnMass=0"}}},
       {},
       "Floating point division by zero"},
      {"SecondVehicleWithABadText",
       {{}, {nullptr, {"AdjusterForce=x"}}},
       {},
       "'x' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<FieldTable>> fields;
    TTrain train{.groups = {{.mass = 60, .length = 20}}, .brakePipeSpeed = 300};
    for (const Vehicle& vehicle : c.vehicles) {
      fields.push_back(FieldsOf(vehicle));
      train.groups.push_back({.fields = fields.back().get(), .count = 2, .length = 12});
    }
    const std::unique_ptr<FieldTable> settings = FieldsOf({nullptr, c.settings});
    const Outcome deferred = RunOf(*settings, &train, TFaultCheck::Deferred, nullptr);
    const Outcome checked = RunOf(*settings, &train, TFaultCheck::AtEachOperation, nullptr);
    EXPECT_EQ(deferred.error, c.error);
    EXPECT_EQ(checked.error, c.error);
    EXPECT_EQ(deferred.calls, checked.calls);
    EXPECT_TRUE(deferred.records == checked.records);
    EXPECT_TRUE(SameResults(deferred.results, checked.results));
  }
}

TEST(TrainRun, LaysOutTheVehiclesAndTheirDelaysFromTheFirstBraked) {
  FieldTable wagon;
  const TTrain train{.groups = {{.mass = 80, .length = 20},
                                {.fields = &wagon, .count = 3, .length = 12.5},
                                {.mass = 10, .length = 5},
                                {.fields = &wagon, .count = 2, .length = 14}},
                     .brakePipeSpeed = 250};
  const std::vector<TTrainVehicle> vehicles = TrainVehicles(train);
  ASSERT_EQ(vehicles.size(), 7u);
  const double offsets[] = {-20, 0, 12.5, 25, 37.5, 42.5, 56.5};
  const int states[] = {-1, 0, 1, 2, -1, 3, 4};
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(vehicles[i].offset, offsets[i]);
    EXPECT_EQ(vehicles[i].state, states[i]);
    EXPECT_DOUBLE_EQ(vehicles[i].delay, states[i] < 0 ? 0 : offsets[i] / 250);
  }
  EXPECT_EQ(vehicles[6].firstStep, 226);  // 56,5 m at 250 m/s: 226 ms
  EXPECT_EQ(vehicles[6].number, 1);
  EXPECT_EQ(vehicles[6].group, 3);
}

TEST(TrainRun, AnUnbrakedMassLengthensTheStopByItsInertia) {
  const DecimalMarkScope comma(",");
  FieldTable wagon;
  const TTrain alone{.groups = {{.fields = &wagon}}, .brakePipeSpeed = 250};
  const TTrain pushed{.groups = {{.mass = 40}, {.fields = &wagon}}, .brakePipeSpeed = 250};
  EXPECT_GT(TrainResult(pushed, wagon).Distance, TrainResult(alone, wagon).Distance * 1.3f);
}

}  // namespace
}  // namespace tebus
