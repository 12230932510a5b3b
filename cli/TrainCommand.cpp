#include "cli/TrainCommand.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "analysis/TrainTable.h"
#include "charts/RunChart.h"
#include "charts/SheetTexts.h"
#include "cli/Commands.h"
#include "cli/Interrupt.h"
#include "cli/MachineNumbers.h"
#include "cli/Progress.h"
#include "cli/ResultFormats.h"
#include "cli/SharedFiles.h"
#include "cli/StandardOutput.h"
#include "cli/TrackedFields.h"
#include "cli/Warnings.h"
#include "core/ConsistFile.h"
#include "core/DecimalText.h"
#include "core/FieldValue.h"
#include "core/Quoted.h"
#include "core/ResultCsv.h"
#include "core/Sha256.h"
#include "core/TrainAssessment.h"
#include "core/TrainRun.h"
#include "core/Units.h"

namespace tebus::cli {

namespace {

static_assert(kMaxVehicleFileBytes == 1024 * 1024, "the message below names the bound");
const TVehicleFileReadTexts kConsistFileTexts{
    .standardInput = {},
    .unreadable =
        [](const std::string& name) { return "cannot read consist file " + Quoted(name); },
    .oversized = [](const std::string& name) { return Abbreviated(name); },
    .deviceReason = "a device, not a consist file",
    .oversizedReason = "larger than 1 MiB, not a consist file",
    .systemReason = [](int error) { return std::string(std::strerror(error)); },
};

// The consist with every file it names read and checked, before the first test.
struct PreparedTrain {
  TConsist consist;
  std::vector<std::unique_ptr<FieldTable>> tables;  // per group; none for an unbraked one
  std::vector<std::unique_ptr<TrackedFields>> vehicles;
  std::vector<std::string> hashes;  // SHA-256 of each group's vehicle file
  std::unique_ptr<FieldTable> settingsTable;
  std::unique_ptr<TrackedFields> settings;
  std::optional<TTrackProfile> track;
  TTrain train;
  std::size_t first = 0;  // the first braked group
};

std::unique_ptr<PreparedTrain> PrepareTrain(const FieldTable& stock, const Request& request,
                                            std::ostream& err) {
  auto prepared = std::make_unique<PreparedTrain>();
  PreparedTrain& p = *prepared;
  p.consist = ReadConsistFile(request.arguments.front(), kConsistFileTexts);
  std::vector<std::string> warnings;
  const auto warn = [&warnings](TrackedFields& fields) {
    for (std::string& warning : FieldWarnings(fields)) {
      if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
        warnings.push_back(std::move(warning));
      }
    }
  };
  p.first = p.consist.groups.size();
  for (std::size_t g = 0; g < p.consist.groups.size(); ++g) {
    const TConsistGroup& group = p.consist.groups[g];
    p.tables.emplace_back();
    p.vehicles.emplace_back();
    p.hashes.emplace_back();
    TTrainGroup& trainGroup = p.train.groups.emplace_back();
    trainGroup.count = group.count;
    trainGroup.length = group.length;
    if (!group.braked) {
      trainGroup.mass = group.mass;
      continue;
    }
    if (p.first == p.consist.groups.size()) p.first = g;
    p.tables[g] = std::make_unique<FieldTable>(stock);
    p.vehicles[g] = std::make_unique<TrackedFields>(*p.tables[g]);
    Request own;
    own.vehicleFiles = {group.resolvedPath};
    const std::optional<ReadVehicle> file = PrepareFields(*p.vehicles[g], own);
    p.hashes[g] = Sha256Hex(file->content.bytes);
    trainGroup.fields = p.vehicles[g].get();
    warn(*p.vehicles[g]);
  }
  p.train.brakePipeSpeed = p.consist.brakePipeSpeed;
  // The test settings: the stock ones, the consist's, the command line's.
  p.settingsTable = std::make_unique<FieldTable>(stock);
  p.settings = std::make_unique<TrackedFields>(*p.settingsTable);
  for (const TAssignment& setting : p.consist.settings) {
    p.settings->SetSource(setting.source);
    ApplyAssignment(*p.settings, setting);
  }
  for (const TAssignment& assignment : request.assignments) {
    p.settings->SetSource(kCommandLineSource);
    ApplyAssignment(*p.settings, assignment);
  }
  warn(*p.settings);
  ReportWarnings(warnings, request.strict, err);
  if (!p.consist.resolvedTrackPath.empty()) {
    Request track;
    track.trackPath = p.consist.resolvedTrackPath;
    p.track = ReadTrack(track, *p.settings);
  }
  return prepared;
}

// The train's rows go to the chosen format as they come, each with the train's figures.
class TrainObserver : public TRunObserver {
 public:
  TrainObserver(ResultWriter* writer, ProgressLine& progress, std::ostream& out)
      : writer_(writer), progress_(progress), out_(out) {}
  void Follow(const TTrainAssessmentCollector& collector) { collector_ = &collector; }

  void ResetTestProgress(int maximum) override { progress_.TestStarted(maximum); }
  void SetTestProgress(int position) override { progress_.TestProgress(position); }
  void AddResultRow(const std::string& text) override {
    progress_.Clear();
    if (writer_ != nullptr) writer_->Add(collector_->trainAssessments().back(), text);
    CheckWritten(out_);
  }
  void SetOverallProgress(int position) override { progress_.Overall(position); }
  bool ShowsSnapshotTexts() const override { return false; }

 private:
  ResultWriter* writer_;
  ProgressLine& progress_;
  std::ostream& out_;
  const TTrainAssessmentCollector* collector_ = nullptr;
};

std::string MachineNumber(const std::optional<double>& value, int digits) {
  if (!value || !std::isfinite(*value)) return "null";
  return FormatFixed(*value, {.precision = 15, .digits = digits, .mark = "."});
}

// The whole document: the consist with each file's hash, then every test with the train's
// figures and its vehicles'.
std::string JsonText(const PreparedTrain& p, const std::string& consistPath,
                     const std::vector<TTrainTestAssessment>& tests,
                     const std::optional<std::string>& error) {
  const std::vector<TTrainVehicle> vehicles = TrainVehicles(p.train);
  std::string json =
      "{\n  \"decimal_mark\": " + JsonString(DecimalMark()) +
      ",\n  \"consist\": {\"file\": " + JsonString(consistPath) +
      ", \"sha256\": " + JsonString(Sha256Hex(p.consist.bytes)) + ", \"brake_pipe_speed_mps\": " +
      (std::isinf(p.train.brakePipeSpeed) ? std::string("\"inf\"")
                                          : FormatGeneral(p.train.brakePipeSpeed, ".")) +
      ", \"vehicle_count\": " + std::to_string(vehicles.size()) +
      ", \"length_m\": " + FormatGeneral(TrainLength(p.consist), ".") + ", \"groups\": [";
  for (std::size_t g = 0; g < p.consist.groups.size(); ++g) {
    const TConsistGroup& group = p.consist.groups[g];
    json += std::string(g > 0 ? "," : "") + "\n    {\"line\": " + JsonString(group.source) +
            ", \"braked\": " + (group.braked ? "true" : "false") +
            ", \"file\": " + (group.braked ? JsonString(group.path) : "null") +
            ", \"sha256\": " + (group.braked ? JsonString(p.hashes[g]) : "null") +
            ", \"count\": " + std::to_string(group.count) +
            ", \"length_m\": " + FormatGeneral(group.length, ".") +
            ", \"mass_t\": " + (group.braked ? "null" : FormatGeneral(group.mass, ".")) + "}";
  }
  json += "\n  ]},\n  \"tests\": [";
  for (std::size_t t = 0; t < tests.size(); ++t) {
    const TTrainTestAssessment& test = tests[t];
    json += std::string(t > 0 ? "," : "") + "\n    {";
    for (const TResultCell& cell : ResultCells(test.Train)) {
      const bool flag = cell.text && (*cell.text == "true" || *cell.text == "false");
      json += JsonString(cell.key) + ": " +
              (flag ? *cell.text
                    : (cell.text && IsJsonNumber(*cell.text) ? *cell.text : std::string("null"))) +
              ", ";
    }
    json += "\"declared_percent\": " + MachineNumber(test.DeclaredPercentage, 2) +
            ", \"difference_percent\": " + MachineNumber(test.Difference, 2) + ", \"vehicles\": [";
    for (std::size_t v = 0; v < test.Vehicles.size(); ++v) {
      const TTrainVehicleFigures& figures = test.Vehicles[v];
      json += std::string(v > 0 ? ", " : "") +
              "{\"group\": " + std::to_string(vehicles[v].group + 1) +
              ", \"offset_m\": " + MachineNumber(vehicles[v].offset, 3);
      if (figures.braked) {
        json += ", \"pipe_delay_s\": " + MachineNumber(figures.PipeDelay, 3) +
                ", \"delay_s\": " + MachineNumber(figures.Delay, 3) +
                ", \"filling_time_s\": " + MachineNumber(figures.FillingTime, 3) +
                ", \"braking_share\": " + MachineNumber(figures.BrakingShare, 6);
      }
      json += "}";
    }
    json += "]}";
  }
  return json + (tests.empty() ? "]" : "\n  ]") +
         ",\n  \"error\": " + (error ? JsonString(*error) : "null") + "\n}\n";
}

// The run's message, with the field whose text did not convert and where that text came from.
std::string ShownFailure(const Exception& error, PreparedTrain& p) {
  std::vector<TrackedFields*> fields{p.settings.get()};
  for (const std::unique_ptr<TrackedFields>& vehicle : p.vehicles) {
    if (vehicle) fields.push_back(vehicle.get());
  }
  for (TrackedFields* tracked : fields) {
    const std::optional<TFieldId> field = tracked->failedConversion();
    if (!field) continue;
    const std::string text = tracked->ReadText(*field);
    if (error.message() != EConvertError(text).message()) continue;
    return DescribeField(*tracked, *field) + ": " + EConvertError(Abbreviated(text)).message();
  }
  return error.message();
}

std::string FileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// The stopping curve of the train over that of its first vehicle alone.
ChartData TrainChart(const PreparedTrain& p, const std::string& consistPath,
                     const std::vector<TTestAssessment>& train,
                     const std::vector<TTestAssessment>& firstAlone) {
  ChartData chart;
  chart.kind = ChartKind::Series;
  chart.title = "Droga i czas hamowania — skład " + FileName(consistPath);
  chart.series.push_back(
      charts::SeriesOf("Skład (" + std::to_string(TrainVehicles(p.train).size()) + " pojazdów, " +
                           analysis::PipeSpeedText(p.train.brakePipeSpeed) + " m/s)",
                       train));
  chart.series.push_back(
      charts::SeriesOf(FileName(p.consist.groups[p.first].path) + " sam", firstAlone));
  return chart;
}

// The sheet: the first braked vehicle's inputs behind the consist, each of its files with its
// hash, and the train's rows and figures; its footer hashes the consist file.
charts::TSheetTexts SheetOf(PreparedTrain& p, const Request& request,
                            const std::vector<TTestAssessment>& tests) {
  const std::string consistPath = request.arguments.front();
  const TConsistGroup& first = p.consist.groups[p.first];
  // The first vehicle's inputs with the train's test settings.
  FieldTable inputs(*p.tables[p.first]);
  for (const TFieldId field :
       {TTestSettings::TestSpeed, TTestSettings::SpeedSweep, TTestSettings::Gradient}) {
    WriteValue(inputs, field, ReadValue(*p.settingsTable, field));
  }
  charts::TSheetTexts sheet =
      charts::SheetTextsOf(inputs, tests, p.settingsTable->ReadFlag(TTestSettings::SpeedSweep),
                           "Skład " + FileName(consistPath));
  // A train is judged by the train relation only.
  if (TrainVehicles(p.train).size() > 1) {
    std::erase_if(sheet.method, [](const charts::TSheetRelation& relation) {
      return relation.quantity.starts_with("λ pojazd");
    });
  }
  sheet.note = "Dane pierwszego pojazdu hamowanego (" + first.path +
               "); wyniki i ocena dotyczą całego składu.";
  std::vector<charts::TSheetInput> consist;
  consist.push_back({"Prędkość propagacji w przewodzie hamulcowym",
                     analysis::PipeSpeedText(p.train.brakePipeSpeed), "m/s"});
  consist.push_back(
      {"Długość pojazdu, gdy nie podano: hamowanego / masy niehamowanej",
       FormatGeneral(kDefaultVehicleLength) + " / " + FormatGeneral(kDefaultUnbrakedLength), "m"});
  for (std::size_t g = 0; g < p.consist.groups.size(); ++g) {
    const TConsistGroup& group = p.consist.groups[g];
    std::string label = "Skład " + std::to_string(g + 1) + ": " + analysis::GroupName(group);
    if (group.braked) label += ", SHA-256 " + p.hashes[g];
    consist.push_back(
        {label, std::to_string(group.count) + " × " + FormatGeneral(group.length), "m"});
  }
  if (!p.consist.trackPath.empty()) {
    for (charts::TSheetInput& input : sheet.inputs) {
      if (input.label != DescriptionOf(TTestSettings::Gradient).title) continue;
      input.value = "według pliku trasy " + p.consist.trackPath;
      input.unit.clear();
    }
  }
  sheet.inputs.insert(sheet.inputs.begin(), consist.begin(), consist.end());
  sheet.titleBlock = request.sheetTitleBlock;
  sheet.hashSubject = charts::FileHashSubject(FileName(consistPath));
  sheet.hashedText = p.consist.bytes;
  return sheet;
}

}  // namespace

int TrainCommand(const FieldTable& stock, const Request& request,
                 const RunEnvironment& environment) {
  if ((!request.plotPath.empty() && !environment.writeChart) ||
      (!request.sheetPath.empty() && !environment.writeSheet)) {
    throw UsageError("this build of tebus-cli draws no charts");
  }
  RefuseOutputsOverInputs(request);
  const std::string& consistPath = request.arguments.front();
  const std::unique_ptr<PreparedTrain> prepared = PrepareTrain(stock, request, environment.err);
  PreparedTrain& p = *prepared;
  const TTrackProfile* track = p.track ? &*p.track : nullptr;

  const bool json = request.format == ResultFormat::Json;
  const std::unique_ptr<ResultWriter> writer =
      json
          ? nullptr
          : MakeResultWriter(request.format, environment.out, *p.tables[p.first], request.csvStyle);
  CheckWritten(environment.out);
  const InterruptScope interruptible;
  std::optional<std::string> failure;
  std::string shownFailure;
  int status = 0;
  try {
    RefuseOverlongSeries(*p.settings);
  } catch (const Exception& error) {
    failure = shownFailure = error.message();
    status = 1;
  }
  // Each vehicle alone first: the declared percentage is made of their λ.
  const TDeclaredBrakedWeights declared =
      failure ? TDeclaredBrakedWeights{} : DeclaredBrakedWeights(p.train, *p.settingsTable, track);
  TAssessedVehicle firstVehicle = ReadAssessedVehicle(*p.tables[p.first]);
  firstVehicle.Track = track ? std::optional(*track) : ReadAssessedVehicle(*p.settingsTable).Track;
  ProgressLine progress(environment.err, environment.errIsTerminal, environment.clock);
  TrainObserver observer(writer.get(), progress, environment.out);
  TTrainAssessmentCollector collector(p.train, firstVehicle, declared, observer);
  observer.Follow(collector);
  try {
    if (!failure) {
      try {
        InterruptibleObserver checked(collector.observer());
        RunTrainBrakingTest(p.train, *p.settings, checked,
                            {.probe = &collector.probe(), .track = track, .fieldsFixed = true},
                            &collector.brakes());
      } catch (const Interrupted& interrupt) {
        failure = shownFailure = interrupt.what();
        status = kInterruptedStatus;
      } catch (const Exception& error) {
        failure = error.message();
        shownFailure = ShownFailure(error, p);
        status = 1;
      }
    }
    progress.Clear();
    if (writer) writer->Finish(failure);
    if (json) {
      environment.out << JsonText(p, consistPath, collector.assessments(), failure);
    } else if (request.format == ResultFormat::Table) {
      environment.out << '\n'
                      << analysis::TrainSummaryText(p.consist, p.train, consistPath,
                                                    collector.assessments(), false);
    }
    environment.out << std::flush;
    CheckWritten(environment.out);
  } catch (const StandardOutputError&) {
    progress.Clear();
    throw;
  }
  if (failure) {
    environment.err << "tebus-cli: " << Escaped(shownFailure) << '\n';
    return status;
  }
  if (request.plotPath.empty() && request.sheetPath.empty()) return 0;
  const ChartData chart =
      TrainChart(p, consistPath, collector.trainAssessments(), declared.tests[p.first]);
  try {
    if (!request.plotPath.empty()) environment.writeChart(chart, request.plotPath);
    if (!request.sheetPath.empty()) {
      environment.writeSheet(SheetOf(p, request, collector.trainAssessments()), &chart,
                             request.sheetPath);
    }
  } catch (const std::runtime_error& drawingFailure) {
    throw OutputFileError(drawingFailure.what());
  }
  return 0;
}

}  // namespace tebus::cli
