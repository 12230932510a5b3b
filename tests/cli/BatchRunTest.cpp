// tebus-cli run: its arguments, the rows it prints, vehicle files, failed runs and charts.

#include "BatchRun.h"

#include <gtest/gtest.h>

#include <sstream>

#include "CommandLine.h"
#include "Commands.h"
#include "DecimalMarkScope.h"
#include "MachineNumbers.h"
#include "OutputFiles.h"
#include "Presets.h"
#include "TemporaryFile.h"

namespace tebus::cli {
namespace {

struct ArgumentsCase {
  const char* name;
  Arguments args;
  ResultFormat format;
  std::vector<std::string> assignments;
  std::vector<std::string> vehicleFiles;
  std::string historyPath;
  long long sampleMilliseconds;
  std::string plotPath;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) {
  *os << c.name;
}

class RunArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(RunArguments, AreTakenApart) {
  const ArgumentsCase& c = GetParam();
  const RunRequest request = ParseRunArguments(c.args);
  EXPECT_EQ(request.format, c.format);
  EXPECT_EQ(request.assignments, c.assignments);
  EXPECT_EQ(request.vehicleFiles, c.vehicleFiles);
  EXPECT_EQ(request.historyPath, c.historyPath);
  EXPECT_EQ(request.sampleMilliseconds, c.sampleMilliseconds);
  EXPECT_EQ(request.plotPath, c.plotPath);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunArguments,
    ::testing::Values(
        ArgumentsCase{"None", {}, ResultFormat::Table, {}, {}, "", 100, ""},
        // The short forms take their place among the assignments: the later one wins.
        ArgumentsCase{"ShortFormsInOrder",
                      {"TestSpeed=80", "--speed", "60", "--sweep", "Mass=21"},
                      ResultFormat::Table,
                      {"TestSpeed=80", "TestSpeed=60", "SpeedSweep=1", "Mass=21"},
                      {},
                      "",
                      100,
                      ""},
        ArgumentsCase{"EveryOption",
                      {"--format", "json", "--vehicle", "a.txt", "--vehicle=b.txt", "--history",
                       "h.csv", "--sample-ms=10", "--plot", "c.SVG"},
                      ResultFormat::Json,
                      {},
                      {"a.txt", "b.txt"},
                      "h.csv",
                      10,
                      "c.SVG"},
        ArgumentsCase{"FormatWithEquals", {"--format=csv"}, ResultFormat::Csv, {}, {}, "", 100, ""},
        ArgumentsCase{"Tsv", {"--format", "tsv"}, ResultFormat::Tsv, {}, {}, "", 100, ""}));

struct UsageCase {
  Arguments args;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.message;
}

class RunArgumentsRejected : public ::testing::TestWithParam<UsageCase> {};

TEST_P(RunArgumentsRejected, WithAMessage) {
  try {
    ParseRunArguments(GetParam().args);
    FAIL() << "no error";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunArgumentsRejected,
    ::testing::Values(
        UsageCase{{"--format", "xml"}, "--format takes table, tsv, csv or json, not 'xml'"},
        UsageCase{{"--format"}, "--format needs a value"},
        UsageCase{{"--sample-ms", "0"}, "--sample-ms needs a whole number from 1 up, not '0'"},
        UsageCase{{"--sample-ms", "1.5"}, "--sample-ms needs a whole number from 1 up, not '1.5'"},
        UsageCase{{"--speeed", "80"}, "unknown option --speeed"},
        UsageCase{{"Masa=80"}, "unknown member 'Masa'"},
        UsageCase{{"80"}, "malformed assignment '80' (expected Member=Value)"},
        UsageCase{{"RegimeR=2"}, "RegimeR takes 0 or 1, not '2'"}));

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<ChartData> charts;
};

class BatchRun : public ::testing::Test {
 protected:
  Outcome Run(const Arguments& args, const char* preset = nullptr) {
    FieldTable fields;
    if (preset != nullptr) ApplyVehiclePreset(fields, *PresetByName(preset));
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    RunEnvironment environment{out, err, false,
                               [&outcome](const ChartData& chart, const std::string&) {
                                 outcome.charts.push_back(chart);
                               }};
    outcome.status = BatchRunCommand(fields, args, environment);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

  // The rows trace reports for the same vehicle.
  std::vector<std::string> TraceRows(const Arguments& args, const char* preset = nullptr) {
    FieldTable fields;
    if (preset != nullptr) ApplyVehiclePreset(fields, *PresetByName(preset));
    std::ostringstream out;
    TraceCommand(fields, args, out);
    std::vector<std::string> rows;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("AddResultRow ")) rows.push_back(line.substr(13));
    }
    return rows;
  }

  DecimalMarkScope comma_{","};
};

TEST_F(BatchRun, CsvOfASeriesHasTheNumbersOfTracesRows) {
  const Outcome run = Run({"--sweep", "--format", "csv"}, "111A");
  const std::vector<std::string> rows = TraceRows({"SpeedSweep=1"}, "111A");
  ASSERT_EQ(rows.size(), 21u);
  std::string expected =
      "initial_speed_kmh,braking_distance_m,braking_time_s,last_block_force_kN\r\n";
  for (const std::string& row : rows) {
    const std::array<std::string, 4> fields = RowFields(row);
    expected += WithFullStop(fields[0]) + "," + WithFullStop(fields[1]) + "," +
                WithFullStop(fields[2]) + "," + WithFullStop(fields[3]) + "\r\n";
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

TEST_F(BatchRun, TsvIsTracesRowsVerbatim) {
  const Outcome run = Run({"--format", "tsv", "--speed", "85", "RegimeG=1"}, "412Za-P");
  const std::vector<std::string> rows = TraceRows({"TestSpeed=85", "RegimeG=1"}, "412Za-P");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(run.out, rows[0] + "\n");
}

TEST_F(BatchRun, ShortFormsEqualTheirAssignments) {
  EXPECT_EQ(Run({"--speed", "40", "--sweep", "--format", "tsv"}).out,
            Run({"TestSpeed=40", "SpeedSweep=1", "--format", "tsv"}).out);
}

TEST_F(BatchRun, VehicleFilesComeAfterThePresetAndBeforeTheCommandLine) {
  const TemporaryFile wagon("wagon.txt", "# loaded\nMass = 80\nTestSpeed = 50\nBlockMaterial=1\n");
  const TemporaryFile speed("speed.txt", "TestSpeed=70\n");
  const Outcome run =
      Run({"--vehicle", wagon.path(), "--vehicle", speed.path(), "--format", "json", "OwnMass=21"},
          "412Za-P");
  EXPECT_EQ(run.status, 0);
  for (const char* field : {"\"Mass\": \"80\"", "\"OwnMass\": \"21\"", "\"TestSpeed\": \"70\"",
                            "\"BlockMaterial\": 1", "\"RiggingRatio\": \"3,43\""}) {
    EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("\"row\": \"70,00\\t"), std::string::npos) << run.out;
}

TEST_F(BatchRun, BadVehicleFileLineStopsBeforeAnythingRuns) {
  const TemporaryFile wagon("wagon.txt", "Mass=80\nBlockMaterial=PKP yBg\n");
  try {
    Run({"--vehicle", wagon.path()});
    FAIL() << "no error";
  } catch (const UsageError& error) {
    EXPECT_EQ(std::string(error.what()),
              wagon.path() + ":2: BlockMaterial needs an integer, not 'PKP yBg'");
  }
}

TEST_F(BatchRun, MissingVehicleFileIsAUsageError) {
  EXPECT_THROW(Run({"--vehicle", "/nonexistent/wagon.txt"}), UsageError);
}

TEST_F(BatchRun, FailedRunPrintsItsRowsThenTheErrorOnStandardError) {
  const Outcome run = Run({"--sweep", "--format", "tsv", "RiggingEfficiency=x", "--plot", "c.svg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "0,00\t0,00\t0,00\t0,00\n");
  EXPECT_EQ(run.err, "tebus-cli: 'x' is not a valid floating point value\n");
  EXPECT_TRUE(run.charts.empty());
}

TEST_F(BatchRun, FailedRunInJsonIsStillOneDocument) {
  const Outcome run = Run({"--format", "json", "TestSpeed=0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.ends_with("\"error\": \"Invalid floating point operation\"\n}\n")) << run.out;
  EXPECT_EQ(run.err, "tebus-cli: Invalid floating point operation\n");
}

TEST_F(BatchRun, DecimalMarkThatLooksLikeADigitCannotMakeCsv) {
  DecimalMarkScope digit("7");
  EXPECT_THROW(Run({"--format", "csv"}), UsageError);
  EXPECT_THROW(Run({"--history", "h.csv"}), UsageError);
  EXPECT_NO_THROW(Run({"--format", "tsv"}));
}

TEST_F(BatchRun, FullStopMarkWithAPresetPrintsFullStopRows) {
  DecimalMarkScope stop(".");
  const Outcome run = Run({"--speed", "100"}, "412Za-L");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("         100.00"), std::string::npos) << run.out;
}

TEST_F(BatchRun, SeriesChartIsTheStoppingDistanceCurve) {
  const Outcome run = Run({"--sweep", "--plot", "stopping.png"});
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.charts.size(), 1u);
  const ChartData& chart = run.charts[0];
  EXPECT_TRUE(chart.series);
  ASSERT_EQ(chart.tests.size(), 21u);
  EXPECT_DOUBLE_EQ(chart.tests[20].initialSpeed, 100);
  EXPECT_DOUBLE_EQ(chart.tests[20].distance, 651.69);
  EXPECT_DOUBLE_EQ(chart.tests[20].time, 37.35);
  EXPECT_EQ(chart.title, "Droga i czas hamowania — Masa 80 t, Nacisk 488,8 kN, N/Q 62,3%, PKP yBg");
}

TEST_F(BatchRun, SingleTestChartFollowsTheTestToItsStop) {
  const Outcome run = Run({"--plot", "test.pdf"});
  ASSERT_EQ(run.charts.size(), 1u);
  const ChartData& chart = run.charts[0];
  EXPECT_FALSE(chart.series);
  ASSERT_GT(chart.history.size(), 3000u);
  EXPECT_EQ(chart.history.front().time, 0);
  EXPECT_NEAR(chart.history.front().speed, 100, 1e-4);
  EXPECT_EQ(chart.history.front().pipePressure, 5);
  EXPECT_NEAR(chart.history.back().time, 37.348, 1e-3);
  EXPECT_NEAR(chart.history.back().distance, 651.69, 5e-3);
  EXPECT_LE(chart.history.back().speed, 0);
  EXPECT_TRUE(chart.title.starts_with("Hamowanie od 100,00 km/h — Masa 80 t")) << chart.title;
}

TEST_F(BatchRun, ChartFileMustBeSvgPngOrPdf) {
  EXPECT_THROW(Run({"--plot", "chart.gif"}), UsageError);
  EXPECT_THROW(Run({"--plot", "chart"}), UsageError);
  FieldTable fields;
  std::ostringstream out;
  RunEnvironment withoutCharts{out, out, false, {}};
  EXPECT_THROW(BatchRunCommand(fields, {"--plot", "chart.svg"}, withoutCharts), UsageError);
}

TEST_F(BatchRun, HistoryFileThatCannotBeWrittenFailsTheCommand) {
  EXPECT_THROW(Run({"--history", "/nonexistent/history.csv"}), OutputFileError);
}

}  // namespace
}  // namespace tebus::cli
