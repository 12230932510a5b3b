// tebus-cli measured: a history the program writes, read back as a recorder's record, gives the
// run's own figures; the synthetic records of docs/measurements give back the friction scale they
// were made with; the calibrated vehicle file is written whole and never over an input.

#include "cli/MeasuredCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/MeasuredAnalysis.h"
#include "cli/History.h"
#include "core/AssessmentCollector.h"
#include "core/SampledHistory.h"
#include "tests/cli/CommandRun.h"
#include "tests/cli/TemporaryFile.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/ProgramPaths.h"

namespace tebus::cli {
namespace {

using namespace tebus::analysis;
using Arguments = std::vector<std::string>;

std::string Source(const std::string& path) {
  return SourceFolder() + "/" + path;
}

// The history of `run --history h.csv --sample-ms 10` for the request `line`, as its file holds
// it, and the run's assessment.
std::pair<std::string, TTestAssessment> HistoryOf(const Arguments& line) {
  FieldTable fields;
  TrackedFields tracked(fields);
  PrepareFields(tracked, ParseCommandLine(line));
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  std::string csv = HistoryHeader();
  SampledHistory history(10, [&csv](const TStepRecord& record) { csv += HistoryLine(record); });
  ProbeFan probes;
  probes.Add(collector);
  probes.Add(history);
  TRunObserver nothing;
  TAssessingObserver observer(nothing, collector);
  RunBrakingTest(fields, observer, {.probe = probes.probe()});
  history.Finish();
  return {csv, collector.assessments().at(0)};
}

// The history as a recorder writes its table: Polish column titles with units, ';' between the
// cells and decimal commas, a line of its own above.
std::string AsRecorderWritesIt(const std::string& history) {
  std::string text = "Rejestrator XR-7; kanały 8\r\n";
  std::istringstream lines(history);
  std::string line;
  std::getline(lines, line);
  text += "v0;Czas [s];Prędkość [km/h];Droga [m];Przewód [bar];Cylinder [bar];K;mu;a\r\n";
  while (std::getline(lines, line)) {
    for (char& c : line) {
      if (c == ',')
        c = ';';
      else if (c == '.')
        c = ',';
    }
    text += line + "\n";
  }
  return text;
}

// Sampled every 10 ms, the record's distance, te and ae are the run's to within what 10 ms of
// the stop can move them.
TEST(Measured, TheRunsOwnHistoryGivesTheRunsFigures) {
  DecimalMarkScope comma(",");
  const std::vector<Arguments> vehicles = {
      {"run", "--vehicle", Source("docs/vehicles/412Za-P.txt")},
      {"run", "--vehicle", Source("docs/vehicles/412Za-L.txt"), "--speed", "120"},
      {"run", "--vehicle", Source("docs/vehicles/111A.txt"), "--speed", "80"},
  };
  for (const Arguments& line : vehicles) {
    SCOPED_TRACE(line[2]);
    const auto [history, test] = HistoryOf(line);
    const TMeasuredRecord record = ParseMeasuredRecord(AsRecorderWritesIt(history), "h.csv");
    const TStopEvaluation stop = EvaluateStop(record, {});
    EXPECT_EQ(stop.startRule, TStartRule::PipeFall);
    EXPECT_NEAR(stop.startTime, 0, 0.001);
    EXPECT_NEAR(stop.initialSpeed, test.Result.InitialSpeed * 3.6, 0.01);
    EXPECT_NEAR(stop.distance, test.Result.Distance, 0.01);
    EXPECT_NEAR(stop.time, test.Result.ElapsedTime, 0.01);
    ASSERT_TRUE(stop.responseTime && test.ResponseTime);
    EXPECT_NEAR(*stop.delay, *test.Delay, 0.01);
    EXPECT_NEAR(*stop.fillingTime, *test.FillingTime, 0.01);
    EXPECT_NEAR(*stop.responseTime, *test.ResponseTime, 0.01);
    // ae moves by v0²/(2(s − v0·te))² · v0 per second of te.
    EXPECT_NEAR(*stop.deceleration, *test.Deceleration, 0.005 * *test.Deceleration);
  }
}

std::vector<std::string> SyntheticRecords() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(Source("docs/measurements"))) {
    if (entry.path().extension() == ".csv") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The records were made with FrictionScale = 1,08 (scripts/make-synthetic-measurements); the fit
// of the stock 412Za-P to them finds it within two standard errors.
TEST(Measured, SyntheticRecordsGiveBackTheirFrictionScale) {
  DecimalMarkScope comma(",");
  const std::vector<std::string> paths = SyntheticRecords();
  ASSERT_EQ(paths.size(), 4u);
  Arguments line = {"measured"};
  line.insert(line.end(), paths.begin(), paths.end());
  line.insert(line.end(), {"--vehicle", Source("docs/vehicles/412Za-P.txt"), "--nominal", "100",
                           "--fit", "FrictionScale"});
  FieldTable vehicle;
  TrackedFields tracked(vehicle);
  PrepareFields(tracked, ParseCommandLine(line));
  std::vector<TMeasuredRecord> records;
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    records.push_back(ParseMeasuredRecord(bytes.str(), path));
  }
  TMeasuredRequest request;
  request.evaluation.nominalSpeed = 100;
  request.fit = "FrictionScale";
  const TMeasuredAnalysis analysis = AnalyseRecords(records, vehicle, request);
  ASSERT_TRUE(analysis.fit);
  ASSERT_TRUE(analysis.fit->standardErrors[0]);
  const double error = *analysis.fit->standardErrors[0];
  EXPECT_GT(error, 0);
  EXPECT_LT(error, 0.005);
  EXPECT_NEAR(analysis.fit->values[0], 1.08, 2 * error);
  EXPECT_LT(analysis.fit->rmsAfter, analysis.fit->rmsBefore / 50);
  // The series at 100 km/h: all four near each other, none flagged, λ from the corrected
  // distances.
  ASSERT_TRUE(analysis.series);
  EXPECT_LT(analysis.series->spread, 0.01 * analysis.series->mean);
  for (const TStopEvaluation& stop : analysis.stops) {
    EXPECT_FALSE(stop.outlier);
    EXPECT_TRUE(stop.lambdaVehicle);
  }
}

// Two fields from one distance each: as many unknowns as equations at least.
TEST(Measured, RefusesWhatItCannotDo) {
  DecimalMarkScope comma(",");
  const std::string record = SyntheticRecords().front();
  const auto run = [&](Arguments args) {
    args.insert(args.begin(), {"measured", record});
    return RunInProcess(MeasuredCommand, args);
  };
  EXPECT_EQ(MessageOf<ECalibrationError>([&] {
              run({"--fit", "FrictionScale,RiggingEfficiency"});
            }),
            "--fit of 2 fields needs at least 2 records (or --fit-curve), not 1");
  EXPECT_EQ(MessageOf<ECalibrationError>([&] {
              run({"--fit", "Speed"});
            }),
            "--fit: unknown member 'Speed'");
  EXPECT_EQ(MessageOf<ECalibrationError>([&] {
              run({"--fit", "BlockMaterial"});
            }),
            "--fit: BlockMaterial is no numeric input of the vehicle");
  EXPECT_EQ(MessageOf<UsageError>([&] {
              run({"--write-vehicle", record, "--fit", "FrictionScale"});
            }),
            "a record '" + record + "' and --write-vehicle '" + record + "' are the same file");
  EXPECT_EQ(MessageOf<UsageError>([&] { run({"--fit-curve"}); }),
            "--fit-curve sets what --fit fits, which is not given");
  EXPECT_EQ(MessageOf<UsageError>([&] {
              run({"--nominal", "abc"});
            }),
            "--nominal is not a number: 'abc'");
  EXPECT_EQ(MessageOf<UsageError>([&] {
              run({"--encoding", "koi8"});
            }),
            "--encoding takes utf-8, utf-16, windows-1250, latin-1 or auto, not 'koi8'");
}

// The calibrated vehicle is the vehicle file with the fitted line changed, which reads back to the
// fitted value; the chart holds each record and the model beside it.
TEST(Measured, WritesTheCalibratedVehicleAndTheOverlay) {
  DecimalMarkScope comma(",");
  const std::vector<std::string> paths = SyntheticRecords();
  const TemporaryFile written("calibrated.txt");
  const TemporaryFile chart("overlay.svg");
  Arguments line = {"measured"};
  line.insert(line.end(), paths.begin(), paths.end());
  line.insert(line.end(),
              {"--vehicle", Source("docs/vehicles/412Za-P.txt"), "--fit", "FrictionScale",
               "--write-vehicle", written.path(), "--plot", chart.path()});
  const CommandOutcome outcome = RunInProcess(MeasuredCommand, line);
  EXPECT_EQ(outcome.status, 0);
  const std::string text = written.Text();
  EXPECT_NE(text.find("FrictionScale = 1,079"), std::string::npos) << text;
  FieldTable fields;
  TrackedFields tracked(fields);
  PrepareFields(tracked, ParseCommandLine({"run", "--vehicle", written.path()}));
  EXPECT_NEAR(ToDouble(fields.ReadNumber(TVehicleParameters::FrictionScale)), 1.08, 0.001);
  ASSERT_EQ(outcome.charts.size(), 1u);
  ASSERT_EQ(outcome.charts[0].histories.size(), 8u);
  EXPECT_FALSE(outcome.charts[0].histories[0].simulated);
  EXPECT_TRUE(outcome.charts[0].histories[1].simulated);
  EXPECT_NE(outcome.out.find("FrictionScale"), std::string::npos);
}

// The sheet holds each record's stop as a row, its evaluation beside the model, the notes and the
// rules with the first record's numbers.
TEST(Measured, SheetHoldsTheRecordsAndTheirRules) {
  DecimalMarkScope comma(",");
  const std::vector<std::string> paths = SyntheticRecords();
  Arguments line = {"measured"};
  line.insert(line.end(), paths.begin(), paths.end());
  line.insert(line.end(), {"--vehicle", Source("docs/vehicles/412Za-P.txt"), "--nominal", "100",
                           "--sheet", "s.pdf"});
  FieldTable fields;
  std::ostringstream out, err;
  std::vector<charts::TSheetTexts> sheets;
  const RunEnvironment environment{
      out,
      err,
      false,
      [](const ChartData&, const std::string&) {},
      std::chrono::steady_clock::now,
      [&sheets](const charts::TSheetTexts& sheet, const ChartData* chart, const std::string&) {
        EXPECT_TRUE(chart != nullptr && chart->kind == ChartKind::Overlay);
        sheets.push_back(sheet);
      }};
  EXPECT_EQ(MeasuredCommand(fields, ParseCommandLine(line), environment), 0);
  ASSERT_EQ(sheets.size(), 1u);
  const charts::TSheetTexts& sheet = sheets[0];
  EXPECT_EQ(sheet.title, "Karta pomiarów hamowania");
  ASSERT_EQ(sheet.results.size(), 4u);
  EXPECT_EQ(sheet.results[0].distance, "391,29");
  ASSERT_EQ(sheet.assessment.rows.size(), 4u);
  EXPECT_EQ(sheet.assessment.rows[0].size(), sheet.assessment.columns.size());
  EXPECT_EQ(sheet.hashSubject, charts::FileHashSubject("412Za-P.txt"));
  bool responseTime = false;
  for (const charts::TSheetRelation& relation : sheet.method) {
    responseTime =
        responseTime ||
        relation.relation == "te = ta + tf / 2 = 0,484 + 3,735 / 2 = 2,351 s (EN 14531-1)";
  }
  EXPECT_TRUE(responseTime);
  ASSERT_FALSE(sheet.assessment.notes.empty());
  EXPECT_TRUE(sheet.assessment.notes.back().starts_with("Seria 4 pomiarów"));
}

}  // namespace
}  // namespace tebus::cli
