#include "cli/BatchRun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

#include "charts/RunChart.h"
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
  void AddResultRow(const std::string& text) override {
    // On a terminal the row must not land on the progress line.
    progress_.Clear();
    writer_.Add(collector_.assessments().back(), text);
    CheckWritten(out_);
  }
  void SetOverallProgress(int position) override { progress_.Overall(position); }
  bool ShowsSnapshotTexts() const override { return false; }

 private:
  ResultWriter& writer_;
  ProgressLine& progress_;
  std::ostream& out_;
  const TAssessmentCollector& collector_;
};

TimePoint PointOf(const TStepRecord& record) {
  return {record.ElapsedTime, record.Speed * kKilometresPerHourPerMetrePerSecond, record.Distance,
          record.PipePressure, record.CylinderPressure};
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
    options.probe = fan_.probe();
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

// The speed floor of --adhesion-floor under the decimal mark in force, km/h; the usual one when
// it is not given.
double AdhesionFloor(const Request& request) {
  if (request.adhesionFloor.empty()) return kDefaultAdhesionFloor;
  std::optional<double> floor;
  try {
    floor = static_cast<double>(ParseDecimal(request.adhesionFloor).value());
  } catch (const Exception&) {
  }
  if (!floor || !std::isfinite(*floor) || *floor < 0) {
    throw UsageError("--adhesion-floor is not a speed of 0 km/h or more: " +
                     Quoted(request.adhesionFloor));
  }
  return *floor;
}

// One line on standard error when tests demand more adhesion than the limit, naming the test of
// the highest demand (of a series, that is the one that counts).
void WarnOfAdhesion(const std::vector<TTestAssessment>& tests, std::optional<double> asked,
                    double floor, std::ostream& err) {
  if (!asked) return;
  const double limit = *asked;
  const TTestAssessment* highest = HighestAdhesionDemand(tests);
  if (highest == nullptr || !ExceedsAdhesionLimit(*highest, limit)) return;
  const auto over = std::count_if(tests.begin(), tests.end(), [limit](const TTestAssessment& t) {
    return ExceedsAdhesionLimit(t, limit);
  });
  err << "tebus-cli: warning: " << over << " of " << tests.size()
      << " tests demand more adhesion from " << FormatGeneral(floor) << " km/h up than the limit "
      << FormatGeneral(limit) << ", most " << FigureText(highest->PeakAdhesionAboveFloor, 3)
      << " at " << FigureText(highest->PeakAdhesionAboveFloorSpeed, 2) << " km/h in the test from "
      << ResultTexts(highest->Result)[0] << " km/h\n";
}

// What the sheet and the chart say of the vehicle's origin, and what its hash is of: the bytes
// of the last vehicle file read when the fields are exactly what that file gives, otherwise the
// vehicle's text as `tebus-cli vehicle` prints it for the same request. Taken before the run.
struct RunVehicle {
  std::string name;
  std::string hashSubject;
  std::string hashedText;
};

RunVehicle RunVehicleOf(FieldTable& fields, const std::optional<ReadVehicle>& file) {
  charts::TVehicleOrigin origin;
  // Standard input has no name a reader could hash again: it is named by the vehicle.
  if (file && file->path != "-") {
    origin.fileName = file->path.substr(file->path.rfind('/') + 1);
    origin.asRead = FieldsAreTheFile(fields, *file);
  }
  RunVehicle vehicle{
      .name = charts::VehicleName(fields, origin), .hashSubject = {}, .hashedText = {}};
  if (origin.asRead) {
    vehicle.hashSubject = charts::FileHashSubject(origin.fileName);
    vehicle.hashedText = file->content.bytes;
  } else {
    vehicle.hashSubject = charts::kVehicleTextHashSubject;
    vehicle.hashedText = VehicleFileText(fields);
  }
  return vehicle;
}

// The calculation sheet of the run: its texts, its title block, and what it is traced to (hashed,
// and dated, by the drawing module). On the track of --track the field's gradient is not the one
// braked on.
charts::TSheetTexts SheetOf(FieldTable& fields, const Request& request, RunVehicle vehicle,
                            bool onTrack, const std::vector<TTestAssessment>& tests,
                            double adhesionFloor) {
  charts::TSheetTexts sheet = charts::SheetTextsOf(fields, tests, fields.ReadFlag(T::SpeedSweep),
                                                   std::move(vehicle.name), adhesionFloor);
  if (onTrack) {
    for (charts::TSheetInput& input : sheet.inputs) {
      if (input.label != DescriptionOf(T::Gradient).title) continue;
      input.value = "według pliku trasy " + request.trackPath;
      input.unit.clear();
    }
  }
  sheet.titleBlock = request.sheetTitleBlock;
  sheet.hashSubject = std::move(vehicle.hashSubject);
  sheet.hashedText = std::move(vehicle.hashedText);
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
  const double adhesionFloor = AdhesionFloor(request);
  TrackedFields fields(table);
  const std::optional<ReadVehicle> file = PrepareAndCheckFields(fields, request, environment.err);
  const std::optional<TTrackProfile> track = ReadTrack(request, fields);
  RefuseHugeHistory(request, table, track ? &*track : nullptr);

  // Only a single test is drawn against time; a series is drawn from its results.
  const bool drawing = !request.plotPath.empty() || !request.sheetPath.empty();
  const bool testChart = drawing && !table.ReadFlag(T::SpeedSweep);
  const RunVehicle vehicle = drawing ? RunVehicleOf(table, file) : RunVehicle{};
  const std::unique_ptr<ResultWriter> writer =
      MakeResultWriter(request.format, environment.out, fields, request.csvStyle);
  CheckWritten(environment.out);  // the header, before the files are opened
  // From the first file opened to the last put in place, an interrupt is only noted, so that no
  // temporary file is left behind; the run ends at its next report.
  const InterruptScope interruptible;
  // No file is opened for a series refused before its first test.
  std::optional<RunFailure> failure = RefusedSeries(table);
  // The assessment reads the vehicle before the run, never within it.
  TAssessedVehicle assessed = ReadAssessedVehicle(table);
  assessed.AdhesionFloor = adhesionFloor;
  if (track) assessed.Track = *track;
  TAssessmentCollector collector(assessed);
  std::optional<RunProbes> probes;
  if (!failure) probes.emplace(request, testChart, collector);
  ProgressLine progress(environment.err, environment.errIsTerminal, environment.clock);
  BatchObserver observer(*writer, progress, environment.out, collector);
  TAssessingObserver assessing(observer, collector);

  try {
    if (!failure) {
      TRunOptions options = probes->options();
      options.track = track ? &*track : nullptr;
      // Neither the observer nor the probes write a field or the decimal mark.
      options.fieldsFixed = true;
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
  WarnOfAdhesion(collector.assessments(), adhesionLimit, adhesionFloor, environment.err);
  if (failure) return TellFailure(*failure, probes, request, environment.err);
  probes->Finish();
  if (!drawing) return 0;
  const ChartData chart =
      charts::RunChart(vehicle.name, collector.assessments(), !testChart,
                       testChart ? probes->TakeChartPoints() : std::vector<TimePoint>());
  try {
    if (!request.plotPath.empty()) environment.writeChart(chart, request.plotPath);
    if (!request.sheetPath.empty()) {
      environment.writeSheet(SheetOf(table, request, vehicle, track.has_value(),
                                     collector.assessments(), adhesionFloor),
                             &chart, request.sheetPath);
    }
  } catch (const std::runtime_error& drawingFailure) {
    throw OutputFileError(drawingFailure.what());
  }
  return 0;
}

}  // namespace tebus::cli
