#include "cli/BatchRun.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "charts/SheetTexts.h"
#include "cli/Commands.h"
#include "cli/History.h"
#include "cli/Interrupt.h"
#include "cli/Progress.h"
#include "cli/ResultFormats.h"
#include "cli/RunBounds.h"
#include "cli/SharedFiles.h"
#include "cli/StandardOutput.h"
#include "core/AssessmentCollector.h"
#include "core/AtomicFile.h"
#include "core/BrakingRun.h"
#include "core/DecimalText.h"
#include "core/Friction.h"
#include "core/Quoted.h"
#include "core/TrackProfile.h"
#include "core/Units.h"
#include "core/VehicleFile.h"

namespace tebus::cli {

namespace {

using V = TVehicleParameters;
using T = TTestSettings;

// A chart of one test needs a finer trace than a person reads from a table, but no more points
// than a chart can show: 10 ms gives a few thousand.
constexpr long long kChartSampleMilliseconds = 10;

// The observer of a batch run: the results go to the chosen format as they come, each with its
// assessment (the collector has it before the row arrives), the progress reports to the progress
// line; the window's other reports have nothing to show here.
class BatchObserver : public TRunObserver {
 public:
  BatchObserver(ResultWriter& writer, ProgressLine& progress, std::ostream& out,
                const TAssessmentCollector& collector)
      : writer_(writer), progress_(progress), out_(out), collector_(collector) {}

  void ResetTestProgress(int maximum) override { progress_.TestStarted(maximum); }
  void SetTestProgress(int position) override { progress_.TestProgress(position); }
  void AddResult(const TTestResult& result) override { results_.push_back(result); }
  void AddResultRow(const std::string& text) override {
    // On a terminal the row must not land on the progress line.
    progress_.Clear();
    writer_.Add(collector_.assessments().back(), text);
    CheckWritten(out_);
  }
  void SetOverallProgress(int position) override { progress_.Overall(position); }

  const std::vector<TTestResult>& results() const { return results_; }

 private:
  ResultWriter& writer_;
  ProgressLine& progress_;
  std::ostream& out_;
  const TAssessmentCollector& collector_;
  std::vector<TTestResult> results_;
};

std::string MaterialName(int index) {
  if (index < 0 || index >= kBlockMaterialCount) return "materiał " + std::to_string(index);
  return std::string(BlockMaterialNames()[index]);
}

// "Masa 80 t, Nacisk 488,8 kN, N/Q 62,3%, PKP yBg": the vehicle as the window's page shows it.
std::string VehicleCaption(FieldTable& fields) {
  return "Masa " + fields.ReadText(V::Mass) + " t, Nacisk " + fields.ReadText(V::TotalBlockForce) +
         " kN, N/Q " + fields.ReadText(V::BrakePercentage) + ", " +
         MaterialName(fields.ReadItemIndex(V::BlockMaterial));
}

ChartData SeriesChart(FieldTable& fields, const std::vector<TTestResult>& results) {
  ChartData chart;
  chart.kind = ChartKind::Series;
  chart.title = "Droga i czas hamowania — " + VehicleCaption(fields);
  NamedSeries& series = chart.series.emplace_back();
  for (const TTestResult& result : results) {
    series.tests.push_back({static_cast<double>(InKilometresPerHour(result.InitialSpeed).value()),
                            result.Distance, result.ElapsedTime});
  }
  return chart;
}

TimePoint PointOf(const TStepRecord& record) {
  return {record.ElapsedTime, record.Speed * kKilometresPerHourPerMetrePerSecond, record.Distance,
          record.PipePressure, record.CylinderPressure};
}

// "Hamowanie od 100,00 km/h — …": the initial speed as the test's row shows it.
std::string TestChartTitle(FieldTable& fields, const std::vector<TTestResult>& results) {
  const std::string speed = results.empty() ? "?" : ResultTexts(results.back())[0];
  return "Hamowanie od " + speed + " km/h — " + VehicleCaption(fields);
}

// The per-step probes a run carries: the assessment's collector, and the history file and the
// trace of a chart of one test, each only when asked for.
class RunProbes {
 public:
  RunProbes(const Request& request, bool testChart, TAssessmentCollector& collector)
      : chartSampler_(kChartSampleMilliseconds, [this](const TStepRecord& record) {
          chartPoints_.push_back(PointOf(record));
        }) {
    fan_.Add(collector);
    if (!request.historyPath.empty()) {
      history_.emplace(request.historyPath, request.sampleMilliseconds);
      fan_.Add(history_->probe());
    }
    if (testChart) fan_.Add(chartSampler_);
  }

  TRunOptions options() {
    TRunOptions options;
    options.probe = fan_.empty() ? nullptr : &fan_;
    return options;
  }

  // Hands on the last test's last step and puts the history in place.
  void Finish() {
    chartSampler_.Finish();
    if (history_) history_->Finish();
  }

  // After a run that did not end: the note on where its history is kept, or why it could not
  // be, if there is one.
  std::string KeepPartialHistory(const std::string& historyPath) {
    if (!history_) return {};
    try {
      return PartialHistoryNote(historyPath, history_->KeepAsPartial());
    } catch (const OutputFileError& error) {
      return std::string("tebus-cli: ") + error.what();
    }
  }

  std::vector<TimePoint> TakeChartPoints() { return std::move(chartPoints_); }

 private:
  std::optional<HistoryFile> history_;
  std::vector<TimePoint> chartPoints_;
  SampledHistory chartSampler_;
  ProbeFan fan_;
};

std::string KeepPartialHistory(std::optional<RunProbes>& probes, const Request& request) {
  return probes ? probes->KeepPartialHistory(request.historyPath) : std::string();
}

// How a run that did not complete ended.
struct RunFailure {
  std::string message;  // the run's own, as the window shows it (and JSON holds it)
  std::string shown;    // on standard error: with the field it concerns
  int status = 1;
};

// The run's own message, after the field whose text did not convert and where that text came
// from: "Mass = 'abc' (wagon.txt:3): 'abc' is not a valid floating point value".
RunFailure FailureOf(const Exception& error, TrackedFields& fields) {
  RunFailure failure{error.message(), error.message()};
  const std::optional<TFieldId> field = fields.failedConversion();
  if (!field) return failure;
  const std::string text = fields.ReadText(*field);
  if (error.message() != EConvertError(text).message()) return failure;
  failure.shown = DescribeField(fields, *field) + ": " + EConvertError(Abbreviated(text)).message();
  return failure;
}

// The run's own error for a series it would end after its bound of tests, before the first.
std::optional<RunFailure> RefusedSeries(FieldTable& fields) {
  try {
    RefuseOverlongSeries(fields);
  } catch (const Exception& error) {
    return RunFailure{error.message(), error.message()};
  }
  return std::nullopt;
}

// Runs the test; the failure that ended it early, if one did. A failed write of the rows is not
// one: it leaves as StandardOutputError.
std::optional<RunFailure> RunTest(TrackedFields& fields, TRunObserver& observer,
                                  const TRunOptions& options) {
  try {
    InterruptibleObserver checked(observer);
    RunBrakingTest(fields, checked, options);
  } catch (const Interrupted& interrupt) {
    return RunFailure{interrupt.what(), interrupt.what(), kInterruptedStatus};
  } catch (const Exception& error) {
    return FailureOf(error, fields);
  }
  return std::nullopt;
}

// The failure on standard error, then where the history of the run was kept; its exit status.
int TellFailure(const RunFailure& failure, std::optional<RunProbes>& probes, const Request& request,
                std::ostream& err) {
  err << "tebus-cli: " << failure.shown << '\n';
  const std::string note = KeepPartialHistory(probes, request);
  if (!note.empty()) err << note << '\n';
  return failure.status;
}

// The limit of --adhesion-limit under the decimal mark in force; none when it is not given. The
// figures are shown against the usual design limit anyway; a warning is given only on request,
// because the blocks' friction rises towards standstill, so nearly every stop of the model peaks
// above 0,15 in its last milliseconds, and a warning on every run would teach a script to ignore
// standard error.
std::optional<double> AdhesionLimit(const Request& request) {
  if (request.adhesionLimit.empty()) return std::nullopt;
  try {
    return static_cast<double>(ParseDecimal(request.adhesionLimit).value());
  } catch (const Exception&) {
    throw UsageError("--adhesion-limit is not a number: " + Quoted(request.adhesionLimit));
  }
}

// One line on standard error when tests demand more adhesion than the limit, naming the test of
// the highest demand (of a series, that is the one that counts).
void WarnOfAdhesion(const std::vector<TTestAssessment>& tests, std::optional<double> asked,
                    std::ostream& err) {
  if (!asked) return;
  const double limit = *asked;
  const TTestAssessment* highest = HighestAdhesionDemand(tests);
  if (highest == nullptr || !ExceedsAdhesionLimit(*highest, limit)) return;
  const auto over = std::count_if(tests.begin(), tests.end(), [limit](const TTestAssessment& t) {
    return ExceedsAdhesionLimit(t, limit);
  });
  err << "tebus-cli: warning: " << over << " of " << tests.size()
      << " tests demand more adhesion than the limit " << FormatGeneral(limit) << ", most "
      << FigureText(highest->PeakAdhesion, 3) << " at " << FigureText(highest->PeakAdhesionSpeed, 2)
      << " km/h in the test from " << ResultTexts(highest->Result)[0] << " km/h\n";
}

// The vehicle as the sheet names it: its file, else its preset, else its mass and brake force.
std::string SheetVehicleName(FieldTable& fields, const Request& request) {
  if (!request.vehicleFiles.empty()) {
    const std::string& path = request.vehicleFiles.back();
    return path == "-" ? "standard input" : path.substr(path.rfind('/') + 1);
  }
  if (request.preset != nullptr) return std::string(request.preset->caption);
  return VehicleCaption(fields);
}

// The calculation sheet of the run: its texts, when it was made, and the SHA-256 of the vehicle
// written as a vehicle file, the input it can be traced to.
charts::TSheetTexts SheetOf(FieldTable& fields, const Request& request, bool onTrack,
                            const std::vector<TTestAssessment>& tests) {
  charts::TSheetTexts sheet = charts::SheetTextsOf(fields, tests, fields.ReadFlag(T::SpeedSweep),
                                                   SheetVehicleName(fields, request));
  // On the track of --track the field's gradient is not the one braked on.
  if (onTrack) {
    for (charts::TSheetInput& input : sheet.inputs) {
      if (input.label != DescriptionOf(T::Gradient).title) continue;
      input.value = "według pliku trasy " + request.trackPath;
      input.unit.clear();
    }
  }
  sheet.hashSubject = "tekstu pojazdu";
  sheet.hashedText = VehicleFileText(fields);  // hashed, and dated, by the drawing module
  return sheet;
}

}  // namespace

int BatchRunCommand(FieldTable& table, const Request& request, const RunEnvironment& environment) {
  if ((!request.plotPath.empty() && !environment.writeChart) ||
      (!request.sheetPath.empty() && !environment.writeSheet)) {
    throw UsageError("this build of tebus-cli draws no charts");
  }
  RefuseOutputsOverInputs(request);
  const std::optional<double> adhesionLimit = AdhesionLimit(request);
  TrackedFields fields(table);
  PrepareAndCheckFields(fields, request, environment.err);
  const std::optional<TTrackProfile> track = ReadTrack(request, fields);
  RefuseHugeHistory(request, table);

  // Only a single test is drawn against time; a series is drawn from its results.
  const bool drawing = !request.plotPath.empty() || !request.sheetPath.empty();
  const bool testChart = drawing && !table.ReadFlag(T::SpeedSweep);
  const std::unique_ptr<ResultWriter> writer =
      MakeResultWriter(request.format, environment.out, fields);
  CheckWritten(environment.out);  // the header, before the files are opened
  // From the first file opened to the last put in place, an interrupt is only noted, so that no
  // temporary file is left behind; the run ends at its next report.
  const InterruptScope interruptible;
  // No file is opened for a series refused before its first test.
  std::optional<RunFailure> failure = RefusedSeries(table);
  // The assessment reads the vehicle before the run, never within it.
  TAssessmentCollector collector(ReadAssessedVehicle(table));
  std::optional<RunProbes> probes;
  if (!failure) probes.emplace(request, testChart, collector);
  ProgressLine progress(environment.err, environment.errIsTerminal, environment.clock);
  BatchObserver observer(*writer, progress, environment.out, collector);
  TAssessingObserver assessing(observer, collector);

  try {
    if (!failure) {
      TRunOptions options = probes->options();
      options.track = track ? &*track : nullptr;
      failure = RunTest(fields, assessing, options);
    }
    progress.Clear();
    writer->Finish(failure ? std::optional(failure->message) : std::nullopt);
    CheckWritten(environment.out);
  } catch (const StandardOutputError& outputFailure) {
    progress.Clear();
    // A reader that went away (`| head`) wants nothing more, not even the partial history.
    if (outputFailure.error() == EPIPE) throw;
    throw StandardOutputError(outputFailure.error(), KeepPartialHistory(probes, request));
  }
  WarnOfAdhesion(collector.assessments(), adhesionLimit, environment.err);
  if (failure) return TellFailure(*failure, probes, request, environment.err);
  probes->Finish();
  if (!drawing) return 0;
  ChartData chart;
  if (testChart) {
    chart.kind = ChartKind::History;
    chart.title = TestChartTitle(table, observer.results());
    chart.history = probes->TakeChartPoints();
  } else {
    chart = SeriesChart(table, observer.results());
  }
  try {
    if (!request.plotPath.empty()) environment.writeChart(chart, request.plotPath);
    if (!request.sheetPath.empty()) {
      environment.writeSheet(SheetOf(table, request, track.has_value(), collector.assessments()),
                             &chart, request.sheetPath);
    }
  } catch (const std::runtime_error& drawingFailure) {
    throw OutputFileError(drawingFailure.what());
  }
  return 0;
}

}  // namespace tebus::cli
