// tebus-cli etcs: the conversion model's figures for a given λ and for the vehicle's own, beside
// the simulated stop that `run` gives for the same vehicle, and the refusals of its options.

#include "cli/EtcsCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/UsageError.h"
#include "tests/cli/CommandRun.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus::cli {
namespace {

using Arguments = std::vector<std::string>;

class Etcs : public ::testing::Test {
 protected:
  CommandOutcome Run(const Arguments& args) {
    Arguments line = {"etcs"};
    line.insert(line.end(), args.begin(), args.end());
    return RunInProcess(EtcsCommand, line);
  }

  DecimalMarkScope comma_{","};
};

// The number after `"key": ` in a JSON document (the first occurrence); NaN when absent or null.
double JsonValue(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return std::nan("");
  const char* start = json.c_str() + at + key.size() + 4;
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  return end == start ? std::nan("") : value;
}

TEST_F(Etcs, GivesTheIssuesExampleTrainAsJson) {
  const CommandOutcome outcome = Run({"--lambda", "100", "--length", "700", "--position", "P",
                                      "--category", "passenger", "--format", "json"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string& json = outcome.out;
  EXPECT_NEAR(JsonValue(json, "v_lim_kmh"), 120.95, 0.01);
  EXPECT_NE(json.find("\"emergency_steps\": [{\"from_kmh\": 0, \"to_kmh\": 120.948338079224, "
                      "\"deceleration_mps2\": 0.826}, {\"from_kmh\": 120.948338079224, "
                      "\"to_kmh\": 150, \"deceleration_mps2\": 0.6171}, {\"from_kmh\": 150, "
                      "\"to_kmh\": 180, \"deceleration_mps2\": 0.5915}, {\"from_kmh\": 180, "
                      "\"to_kmh\": null, \"deceleration_mps2\": 0.58173}]"),
            std::string::npos)
      << json;
  EXPECT_EQ(JsonValue(json, "t_brake_emergency_cm0_s"), 10.63);
  EXPECT_EQ(JsonValue(json, "t_brake_emergency_cmt_s"), 12.756);
  EXPECT_NEAR(JsonValue(json, "t_be_s"), 11.693, 1e-12);
  EXPECT_NE(json.find("\"valid\": true"), std::string::npos);
  EXPECT_NE(json.find("\"lambda_source\": \"given\""), std::string::npos);
  // The margins are the model's stops less the simulated one.
  EXPECT_NEAR(JsonValue(json, "safe_margin_m"),
              JsonValue(json, "safe_distance_m") - JsonValue(json, "simulated_distance_m"), 1e-9);
  EXPECT_GT(JsonValue(json, "safe_distance_m"), JsonValue(json, "emergency_distance_m"));
}

TEST_F(Etcs, TakesTheVehiclesOwnLambdaAndDrawsBothStops) {
  const std::vector<TTestAssessment> core = CoreAssessments({"run", "--preset", "412Za-L"});
  ASSERT_EQ(core.size(), 1u);
  ASSERT_TRUE(core[0].LambdaVehicle);
  const CommandOutcome outcome =
      Run({"--preset", "412Za-L", "--length", "14", "--format", "json", "--plot", "e.svg"});
  std::remove("e.svg");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("\"lambda_source\": \"vehicle_run\""), std::string::npos);
  EXPECT_DOUBLE_EQ(JsonValue(outcome.out, "lambda_percent"), *core[0].LambdaVehicle);
  EXPECT_EQ(JsonValue(outcome.out, "simulated_distance_m"), core[0].Result.Distance);
  ASSERT_EQ(outcome.charts.size(), 1u);
  const ChartData& chart = outcome.charts[0];
  EXPECT_EQ(chart.kind, ChartKind::Stops);
  ASSERT_EQ(chart.stops.size(), 3u);
  EXPECT_EQ(chart.stops[0].name, "Symulacja: 657,35 m");
  // Each stop runs from the test speed at the braking start to standstill at its distance (the
  // run's last step may end a little below 0 km/h).
  for (const charts::NamedStop& stop : chart.stops) {
    EXPECT_EQ(stop.points.front().distance, 0) << stop.name;
    EXPECT_NEAR(stop.points.front().speed, 100, 1e-4) << stop.name;
    EXPECT_NEAR(stop.points.back().speed, 0, 0.01) << stop.name;
  }
  EXPECT_NEAR(chart.stops[2].points.back().distance, JsonValue(outcome.out, "safe_distance_m"),
              1e-9);
}

TEST_F(Etcs, TakesLambdaFromAStopFrom100WhenTheTestSpeedHasNone) {
  const CommandOutcome at100 = Run({"--preset", "412Za-L", "--length", "14", "--format", "json"});
  const CommandOutcome at80 =
      Run({"--preset", "412Za-L", "--length", "14", "--speed", "80", "--format", "json"});
  ASSERT_EQ(at80.status, 0) << at80.err;
  EXPECT_NE(at80.out.find("\"lambda_source\": \"vehicle_run_from_100_kmh\""), std::string::npos);
  EXPECT_EQ(JsonValue(at80.out, "lambda_percent"), JsonValue(at100.out, "lambda_percent"));
  EXPECT_EQ(JsonValue(at80.out, "initial_speed_kmh"), 80);
  EXPECT_NEAR(JsonValue(at80.out, "simulated_distance_m"), 387.80, 0.005);
}

TEST_F(Etcs, OutsideItsValidityComputesNothingFromTheModel) {
  const CommandOutcome outcome =
      Run({"--lambda", "29,9", "--length", "14", "--plot", "e.svg", "--format", "json"});
  std::remove("e.svg");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("\"valid\": false"), std::string::npos);
  EXPECT_NE(outcome.out.find("\"invalid_reasons\": [\"λ poniżej 30 %\"]"), std::string::npos);
  EXPECT_NE(outcome.out.find("\"emergency_steps\": null"), std::string::npos);
  EXPECT_TRUE(std::isnan(JsonValue(outcome.out, "t_be_s")));
  EXPECT_TRUE(std::isnan(JsonValue(outcome.out, "safe_distance_m")));
  ASSERT_EQ(outcome.charts.size(), 1u);
  EXPECT_EQ(outcome.charts[0].stops.size(), 1u);
  EXPECT_NE(outcome.charts[0].title.find("model ETCS nieważny: λ poniżej 30 %"), std::string::npos);
  const CommandOutcome table = Run({"--lambda", "100", "--length", "901"});
  EXPECT_NE(table.out.find("Model nieważny: pociąg dłuższy niż 900 m"), std::string::npos)
      << table.out;
}

TEST_F(Etcs, BrakesOnTheGradientBothTheVehicleAndTheModel) {
  const CommandOutcome level = Run({"--lambda", "70", "--length", "14", "--format", "json"});
  const CommandOutcome descent =
      Run({"--lambda", "70", "--length", "14", "--gradient", "-10", "--format", "json"});
  ASSERT_EQ(descent.status, 0) << descent.err;
  EXPECT_NEAR(JsonValue(descent.out, "simulated_distance_m"), 775.98, 0.005);
  EXPECT_GT(JsonValue(descent.out, "emergency_distance_m"),
            JsonValue(level.out, "emergency_distance_m"));
}

TEST_F(Etcs, ARunWithoutLambdaNeedsOneGiven) {
  const CommandOutcome own = Run({"--length", "14", "RegimeG=1"});
  EXPECT_EQ(own.status, 1);
  EXPECT_NE(own.err.find("regime G"), std::string::npos) << own.err;
  EXPECT_NE(own.err.find("give --lambda"), std::string::npos) << own.err;
  EXPECT_TRUE(own.out.empty());
  const CommandOutcome given =
      Run({"--length", "14", "--lambda", "60", "--category", "freight", "RegimeG=1"});
  EXPECT_EQ(given.status, 0) << given.err;
  const CommandOutcome noTest = Run({"--length", "14", "--speed", "-5"});
  EXPECT_EQ(noTest.status, 1);
  EXPECT_NE(noTest.err.find("made no test"), std::string::npos) << noTest.err;
  const CommandOutcome failed = Run({"--length", "14", "--gradient", "-100"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("run failed, so it gives no braked-weight percentage: the vehicle "
                            "does not stop on a −100 ‰ gradient"),
            std::string::npos)
      << failed.err;
  // The position follows the vehicle's regime.
  EXPECT_NE(given.out.find("nastawienie G, towarowy"), std::string::npos) << given.out;
}

TEST_F(Etcs, RefusesBadOptions) {
  const std::vector<std::pair<Arguments, std::string>> cases = {
      {{"etcs"}, "etcs needs --length M"},
      {{"etcs", "--length", "14", "--position", "R"}, "--position takes P or G, not 'R'"},
      {{"etcs", "--length", "14", "--category", "mixed"}, "--category takes passenger or freight"},
      {{"etcs", "--length", "14", "--format", "tsv"}, "--format of etcs takes table, csv or json"},
      {{"etcs", "--length", "14", "--sweep"}, "--sweep is not an option of etcs"},
  };
  for (const auto& [line, message] : cases) {
    try {
      ParseCommandLine(line);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const UsageError& error) {
      EXPECT_NE(error.message().find(message), std::string::npos) << error.message();
    }
  }
  const std::vector<std::pair<Arguments, std::string>> numbers = {
      {{"--length", "abc"}, "--length needs a number, not 'abc'"},
      {{"--length", "0"}, "--length needs a number above 0, not '0'"},
      {{"--length", "14", "--lambda", "-5"}, "--lambda needs a number above 0"},
      {{"--length", "14", "--kv", "0,7.1"}, "--kv needs a number"},
  };
  for (const auto& [args, message] : numbers) {
    try {
      Run(args);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const UsageError& error) {
      EXPECT_NE(error.message().find(message), std::string::npos) << error.message();
    }
  }
}

}  // namespace
}  // namespace tebus::cli
