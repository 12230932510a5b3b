// The vehicle's name and the chart of a run, as both programs make them from the run's inputs.

#include "charts/RunChart.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/FieldTable.h"
#include "core/Presets.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus::charts {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;

struct NameCase {
  const char* name;
  std::function<void(FieldTable&)> prepare;
  TVehicleOrigin origin;
  std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

class VehicleNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(VehicleNames, FollowTheInputsAndTheirFile) {
  const DecimalMarkScope comma(",");
  FieldTable fields;
  GetParam().prepare(fields);
  EXPECT_EQ(VehicleName(fields, GetParam().origin), GetParam().expected);
}

void Preset(FieldTable& fields, const TVehiclePreset& preset) {
  ApplyVehiclePreset(fields, preset);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VehicleNames,
    ::testing::Values(
        NameCase{"Stock", [](FieldTable&) {}, {}, "Masa 80 t, N/Q 62,3%"},
        NameCase{"Preset412ZaP", [](FieldTable& f) { Preset(f, Preset412ZaP); }, {}, "412Za — P"},
        NameCase{"Preset412ZaL", [](FieldTable& f) { Preset(f, Preset412ZaL); }, {}, "412Za — Ł"},
        NameCase{"Preset111A", [](FieldTable& f) { Preset(f, Preset111A); }, {}, "111A"},
        // The test settings are not the vehicle.
        NameCase{"PresetFromAnotherSpeed",
                 [](FieldTable& f) {
                   Preset(f, Preset111A);
                   f.WriteText(T::TestSpeed, "80");
                   f.WriteFlag(T::SpeedSweep, true);
                 },
                 {},
                 "111A"},
        NameCase{"PresetOverAnother",
                 [](FieldTable& f) {
                   Preset(f, Preset412ZaL);
                   Preset(f, Preset412ZaP);
                 },
                 {},
                 "412Za — P"},
        NameCase{"PresetEdited",
                 [](FieldTable& f) {
                   Preset(f, Preset412ZaP);
                   f.WriteText(V::Mass, "22");
                 },
                 {},
                 "Masa 22 t, N/Q 61,8%"},
        // A field the preset does not write is part of the vehicle all the same.
        NameCase{"PresetInRegimeG",
                 [](FieldTable& f) {
                   f.WriteFlag(V::RegimeG, true);
                   Preset(f, Preset111A);
                 },
                 {},
                 "Masa 40 t, N/Q 128,6%"},
        NameCase{"FileAsRead",
                 [](FieldTable& f) { Preset(f, Preset111A); },
                 {.fileName = "111A.txt", .asRead = true},
                 "111A.txt"},
        NameCase{"FileChanged",
                 [](FieldTable&) {},
                 {.fileName = "wagon.txt", .asRead = false},
                 "wagon.txt (zmieniony)"}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<TTestAssessment> Tests(std::initializer_list<TTestResult> results) {
  std::vector<TTestAssessment> tests;
  for (const TTestResult& result : results) {
    TTestAssessment test;
    test.Result = result;
    tests.push_back(test);
  }
  return tests;
}

TEST(RunChart, OfASeriesIsDistanceAndTimeUnderTheVehiclesName) {
  const DecimalMarkScope comma(",");
  const ChartData chart =
      RunChart("111A",
               Tests({{.InitialSpeed = 0},
                      {.InitialSpeed = 100 / 3.6f, .Distance = 349.14f, .ElapsedTime = 21.81f}}),
               true, {{1, 2, 3, 4, 5}});
  EXPECT_EQ(chart.kind, ChartKind::Series);
  EXPECT_EQ(chart.title, "Droga i czas hamowania — 111A");
  ASSERT_EQ(chart.series.size(), 1u);
  EXPECT_EQ(chart.series[0].name, "111A");
  ASSERT_EQ(chart.series[0].tests.size(), 2u);
  EXPECT_FLOAT_EQ(chart.series[0].tests[1].initialSpeed, 100);
  EXPECT_FLOAT_EQ(chart.series[0].tests[1].distance, 349.14f);
  EXPECT_FLOAT_EQ(chart.series[0].tests[1].time, 21.81f);
  EXPECT_TRUE(chart.history.empty());
}

TEST(RunChart, OfOneTestIsItsHistoryFromTheSpeedItsRowShows) {
  const DecimalMarkScope comma(",");
  const ChartData chart = RunChart("Masa 80 t, N/Q 62,3%", Tests({{.InitialSpeed = 80 / 3.6f}}),
                                   false, {{0, 80, 0, 5, 0}, {1, 70, 21, 4, 3.8}});
  EXPECT_EQ(chart.kind, ChartKind::History);
  EXPECT_EQ(chart.title, "Hamowanie od 80,00 km/h — Masa 80 t, N/Q 62,3%");
  EXPECT_EQ(chart.history.size(), 2u);
  EXPECT_TRUE(chart.series.empty());
}

}  // namespace
}  // namespace tebus::charts
