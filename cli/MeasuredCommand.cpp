#include "cli/MeasuredCommand.h"

#include <cstring>
#include <filesystem>
#include <sstream>

#include "analysis/MeasuredAnalysis.h"
#include "charts/MeasuredChart.h"
#include "charts/RunChart.h"
#include "charts/SheetTexts.h"
#include "cli/Commands.h"
#include "cli/MachineNumbers.h"
#include "cli/ResultFormats.h"
#include "cli/SharedFiles.h"
#include "core/AtomicFile.h"
#include "core/DecimalText.h"
#include "core/Quoted.h"
#include "core/ResultCsv.h"
#include "core/VehicleFile.h"

namespace tebus::cli {

namespace {

using namespace tebus::analysis;

static_assert(kMaxRecordBytes == 64 * 1024 * 1024, "the message below names the bound");
const TVehicleFileReadTexts kRecordTexts{
    .standardInput = {},
    .unreadable = [](const std::string& name) { return "cannot read record " + Quoted(name); },
    .oversized = [](const std::string& name) { return Abbreviated(name); },
    .deviceReason = "a device, not a record",
    .oversizedReason = "larger than 64 MiB, not a record of one stop",
    .systemReason = [](int error) { return std::string(std::strerror(error)); },
};

std::optional<double> NumberOption(const std::string& text, const std::string& option) {
  if (text.empty()) return std::nullopt;
  try {
    return static_cast<double>(ParseDecimal(text).value());
  } catch (const EConvertError&) {
    throw UsageError(option + " is not a number: " + Quoted(text));
  }
}

TRecordOptions RecordOptionsOf(const Request& request) {
  TRecordOptions options;
  if (!request.measured.encoding.empty()) {
    const std::optional<TRecordEncoding> encoding = RecordEncodingByName(request.measured.encoding);
    if (!encoding) {
      throw UsageError("--encoding takes utf-8, utf-16, windows-1250, latin-1 or auto, not " +
                       Quoted(request.measured.encoding));
    }
    options.encoding = *encoding;
  }
  if (!request.measured.columns.empty()) {
    try {
      options.columns = ParseColumnMapping(request.measured.columns);
    } catch (const ERecordError& error) {
      throw UsageError(error.message());
    }
  }
  return options;
}

TMeasuredRequest MeasuredRequestOf(const Request& request) {
  TMeasuredRequest measured;
  measured.evaluation.start = NumberOption(request.measured.start, "--start");
  measured.evaluation.nominalSpeed = NumberOption(request.measured.nominal, "--nominal");
  measured.evaluation.gradient = NumberOption(request.measured.gradient, "--gradient");
  if (measured.evaluation.nominalSpeed && !(*measured.evaluation.nominalSpeed > 0)) {
    throw UsageError("--nominal needs a speed above 0 km/h, not " +
                     Quoted(request.measured.nominal));
  }
  measured.fit = request.measured.fit;
  measured.fitCurve = request.measured.fitCurve;
  return measured;
}

std::string Machine(const std::optional<double>& value, int digits) {
  if (!value) return {};
  return FormatFixed(*value, {.precision = 15, .digits = digits, .mark = "."});
}

std::string Json(const std::optional<double>& value, int digits) {
  const std::string text = Machine(value, digits);
  return !text.empty() && IsJsonNumber(text) ? text : "null";
}

std::string StartRuleKey(TStartRule rule) {
  switch (rule) {
    case TStartRule::PipeFall:
      return "pipe";
    case TStartRule::Given:
      return "given";
    case TStartRule::FirstSample:
      return "first_sample";
  }
  return "";
}

// The columns of one record, as CSV and JSON name them.
struct Cell {
  std::string key;
  std::optional<double> value;
  int digits;
};

std::vector<Cell> CellsOf(const TMeasuredAnalysis& analysis, std::size_t i) {
  const TStopEvaluation& stop = analysis.stops[i];
  const TModelStop& model = analysis.models[i];
  std::optional<double> modelDistance, residual, residualPercent, speedRms, fitted;
  if (model.test) {
    modelDistance = model.test->Result.Distance;
    residual = analysis.residuals[i].distance;
    residualPercent = analysis.residuals[i].distancePercent;
    speedRms = analysis.residuals[i].speedRms;
  }
  if (analysis.fit) fitted = analysis.fit->distancesAfter[i];
  return {
      {"start_s", stop.startTime, 3},
      {"initial_speed_kmh", stop.initialSpeed, 2},
      {"distance_m", stop.distance, 2},
      {"time_s", stop.time, 2},
      {"delay_s", stop.delay, 3},
      {"filling_time_s", stop.fillingTime, 3},
      {"te_s", stop.responseTime, 3},
      {"ae_mps2", stop.deceleration, 3},
      {"mean_deceleration_mps2", stop.meanDeceleration, 3},
      {"level_distance_m", stop.levelDistance, 2},
      {"corrected_speed_kmh", stop.correctedSpeed, 2},
      {"corrected_distance_m", stop.correctedDistance, 2},
      {"lambda_vehicle_percent", stop.lambdaVehicle, 1},
      {"lambda_train_percent", stop.lambdaTrain, 1},
      {"model_distance_m", modelDistance, 2},
      {"distance_residual_m", residual, 2},
      {"distance_residual_percent", residualPercent, 2},
      {"speed_rms_kmh", speedRms, 2},
      {"fitted_distance_m", fitted, 2},
  };
}

std::string CsvText(const TMeasuredAnalysis& analysis, ECsvStyle style) {
  std::string csv(CsvStart(style));
  std::vector<std::string> header = {CsvField("record", style), CsvField("start_rule", style)};
  for (const Cell& cell : CellsOf(analysis, 0)) header.push_back(CsvField(cell.key, style));
  header.push_back(CsvField("outlier", style));
  csv += CsvLine(header, style) + std::string(kCsvLineEnd);
  for (std::size_t i = 0; i < analysis.stops.size(); ++i) {
    std::vector<std::string> row = {CsvField(analysis.stops[i].name, style),
                                    CsvField(StartRuleKey(analysis.stops[i].startRule), style)};
    for (const Cell& cell : CellsOf(analysis, i)) {
      row.push_back(CsvNumber(Machine(cell.value, cell.digits), style));
    }
    row.push_back(CsvField(analysis.stops[i].outlier ? "true" : "false", style));
    csv += CsvLine(row, style) + std::string(kCsvLineEnd);
  }
  return csv;
}

std::string JsonText(const TMeasuredAnalysis& analysis) {
  std::string json = "{\n  \"decimal_mark\": " + JsonString(DecimalMark()) + ",\n  \"records\": [";
  for (std::size_t i = 0; i < analysis.stops.size(); ++i) {
    const TStopEvaluation& stop = analysis.stops[i];
    json += std::string(i > 0 ? "," : "") + "\n    {\"record\": " + JsonString(stop.name) +
            ", \"start_rule\": " + JsonString(StartRuleKey(stop.startRule));
    for (const Cell& cell : CellsOf(analysis, i)) {
      json += ", " + JsonString(cell.key) + ": " + Json(cell.value, cell.digits);
    }
    json += std::string(", \"outlier\": ") + (stop.outlier ? "true" : "false") +
            ", \"stopped\": " + (stop.stopped ? "true" : "false") + ", \"model_error\": " +
            (analysis.models[i].test ? "null" : JsonString(analysis.models[i].error)) + "}";
  }
  json += analysis.stops.empty() ? "]" : "\n  ]";
  json += ",\n  \"series\": ";
  if (analysis.series) {
    const TSeriesSummary& s = *analysis.series;
    json += "{\"count\": " + std::to_string(s.count) + ", \"mean_m\": " + Json(s.mean, 2) +
            ", \"spread_m\": " + Json(s.spread, 2) + ", \"lowest_m\": " + Json(s.lowest, 2) +
            ", \"highest_m\": " + Json(s.highest, 2) + "}";
  } else {
    json += "null";
  }
  json += ",\n  \"fit\": ";
  if (!analysis.fit) return json + "null\n}\n";
  const TFitResult& fit = *analysis.fit;
  json += "{\"status\": " + JsonString(fit.status) +
          ", \"converged\": " + (fit.converged ? "true" : "false") +
          ", \"evaluations\": " + std::to_string(fit.evaluations) +
          ", \"rms_before\": " + Json(fit.rmsBefore, 4) +
          ", \"rms_after\": " + Json(fit.rmsAfter, 4) + ", \"fields\": [";
  for (std::size_t i = 0; i < analysis.fitted.size(); ++i) {
    const TFittedField& field = analysis.fitted[i];
    json += std::string(i > 0 ? ", " : "") + "{\"member\": " + JsonString(field.member) +
            ", \"start\": " + Json(field.start, 6) + ", \"value\": " + Json(fit.values[i], 6) +
            ", \"standard_error\": " + Json(fit.standardErrors[i], 6) +
            ", \"lower\": " + Json(field.lower, 6) + ", \"upper\": " + Json(field.upper, 6) +
            ", \"at_bound\": " + (fit.atBound[i] ? "true" : "false") + "}";
  }
  return json + "]}\n}\n";
}

std::string F(const std::optional<double>& value, int digits) {
  return FigureText(value, digits);
}

// The rules with the first record's numbers put in, each with its source, and the fit.
std::vector<charts::TSheetRelation> MeasuredMethod(const TMeasuredAnalysis& analysis) {
  std::vector<charts::TSheetRelation> method;
  const TStopEvaluation& stop = analysis.stops.front();
  const std::string name = std::filesystem::path(stop.name).filename().string();
  method.push_back({"początek hamowania",
                    std::string(StartRuleText(stop.startRule)) +
                        (stop.startRule == TStartRule::PipeFall
                             ? ": pierwsza próbka 0,1 bar poniżej poziomu przewodu, cofnięta po "
                               "paraboli do poziomu"
                             : "") +
                        " = " + F(stop.startTime, 3) + " s (" + name + ")"});
  method.push_back(
      {"v0", "średnia prędkość z 0,5 s do początku = " + F(stop.initialSpeed, 2) + " km/h"});
  method.push_back(
      {"s", std::string(stop.distanceIntegrated ? "prędkość całkowana metodą trapezów"
                                                : "kanał drogi: od początku do postoju") +
                " = " + F(stop.distance, 2) + " m"});
  if (stop.responseTime && stop.delay && stop.fillingTime) {
    method.push_back({"te", "te = ta + tf / 2 = " + F(stop.delay, 3) + " + " +
                                F(stop.fillingTime, 3) + " / 2 = " + F(stop.responseTime, 3) +
                                " s (EN 14531-1)"});
  }
  if (stop.deceleration) {
    method.push_back(
        {"ae", "ae = v0² / (2 (s − v0·te)) = " + F(stop.deceleration, 3) + " m/s² (EN 14531-1)"});
  }
  if (stop.levelDistance) {
    method.push_back({"s na poziomie", "s = v0·te + v0² / (2 (ae − g·i/1000·m/mₑ)) = " +
                                           F(stop.levelDistance, 2) + " m (EN 14531-1)"});
  }
  if (stop.correctedDistance && stop.correctedSpeed != stop.initialSpeed) {
    method.push_back(
        {"s_n", "s_n = v_n·te + (s − v·te)·(v_n / v)², v_n = " + F(stop.correctedSpeed, 2) +
                    " km/h: " + F(stop.correctedDistance, 2) +
                    " m (model czasu zastępczego, EN 14531-1)"});
  }
  if (stop.lambdaVehicle) {
    method.push_back(
        {"λ pojazd", "λ = C / s − D = " + F(stop.lambdaVehicle, 1) + " % (UIC 544-1)"});
  }
  if (analysis.fit) {
    for (std::size_t i = 0; i < analysis.fitted.size(); ++i) {
      const TFittedField& field = analysis.fitted[i];
      method.push_back(
          {field.member,
           "najmniejsze kwadraty dróg hamowania (Levenberg–Marquardt, Eigen): " +
               FittedValueText(analysis.fit->values[i]) + " ± " +
               (analysis.fit->standardErrors[i] ? FittedValueText(*analysis.fit->standardErrors[i])
                                                : std::string("\u2014")) +
               ", granice " + FormatGeneral(field.lower) + "–" + FormatGeneral(field.upper)});
    }
  }
  return method;
}

// The sheet of the records: the vehicle's inputs, each record's stop as a row, the evaluation
// beside the model, the notes, the rules and the overlay.
charts::TSheetTexts MeasuredSheet(FieldTable& fields, const Request& request,
                                  const std::optional<ReadVehicle>& file,
                                  const TMeasuredAnalysis& analysis) {
  charts::TVehicleOrigin origin;
  if (file && file->path != "-") {
    origin.fileName = std::filesystem::path(file->path).filename().string();
    origin.asRead = FieldsAreTheFile(fields, *file);
  }
  std::vector<TTestAssessment> modelTests;
  for (const TModelStop& model : analysis.models) {
    if (model.test) modelTests.push_back(*model.test);
  }
  charts::TSheetTexts sheet =
      charts::SheetTextsOf(fields, modelTests, false, charts::VehicleName(fields, origin));
  sheet.title = "Karta pomiarów hamowania";
  sheet.titleBlock = request.sheetTitleBlock;
  if (origin.asRead) {
    sheet.hashSubject = charts::FileHashSubject(origin.fileName);
    sheet.hashedText = file->content.bytes;
  } else {
    sheet.hashSubject = charts::kVehicleTextHashSubject;
    sheet.hashedText = VehicleFileText(fields);
  }
  sheet.results.clear();
  for (const TStopEvaluation& stop : analysis.stops) {
    sheet.results.push_back({.initialSpeed = F(stop.initialSpeed, 2),
                             .distance = F(stop.distance, 2),
                             .time = F(stop.time, 2),
                             .blockForce = "\u2014"});
  }
  charts::TSheetAssessment& table = sheet.assessment;
  table = {};
  table.columns = {"v₀ [km/h]",   "Zapis",     "ta [s]",        "tf [s]",       "te [s]",
                   "ae [m/s²]",   "am [m/s²]", "s skoryg. [m]", "λ pojazd [%]", "λ pociąg [%]",
                   "s model [m]", "Δs [m]",    "Δs [%]",        "RMS Δv [km/h]"};
  for (std::size_t i = 0; i < analysis.stops.size(); ++i) {
    const TStopEvaluation& stop = analysis.stops[i];
    const TModelStop& model = analysis.models[i];
    const TResiduals& residuals = analysis.residuals[i];
    std::optional<double> modelDistance;
    if (model.test) modelDistance = model.test->Result.Distance;
    table.rows.push_back(
        {F(stop.initialSpeed, 2),
         std::filesystem::path(stop.name).filename().string() + (stop.outlier ? " (!)" : ""),
         F(stop.delay, 3), F(stop.fillingTime, 3), F(stop.responseTime, 3), F(stop.deceleration, 3),
         F(stop.meanDeceleration, 3), F(stop.correctedDistance, 2), F(stop.lambdaVehicle, 1),
         F(stop.lambdaTrain, 1), F(modelDistance, 2),
         model.test ? F(residuals.distance, 2) : "\u2014",
         model.test ? F(residuals.distancePercent, 2) : "\u2014",
         model.test ? F(residuals.speedRms, 2) : "\u2014"});
  }
  // The table's own lines below it: where each stop began, the series, the fit.
  std::istringstream text(MeasuredTableText(analysis));
  std::string line;
  bool below = false;
  while (std::getline(text, line)) {
    if (!below) {
      below = line.find("początek hamowania") != std::string::npos;
      if (!below) continue;
    }
    if (line.starts_with("Seria") || line.find("początek hamowania") != std::string::npos ||
        line.starts_with("Dopasowanie") || line.starts_with("RMS reszt")) {
      table.notes.push_back(line);
    }
  }
  sheet.method = MeasuredMethod(analysis);
  return sheet;
}

void WriteCalibratedVehicle(FieldTable& fields, const std::optional<ReadVehicle>& file,
                            const TMeasuredAnalysis& analysis, const std::string& path) {
  for (std::size_t i = 0; i < analysis.fitted.size(); ++i) {
    fields.WriteText(analysis.fitted[i].field, FittedValueText(analysis.fit->values[i]));
  }
  // The file the vehicle came from keeps its comments and order; only the fitted lines change.
  const std::string text = file && file->path != "-"
                               ? UpdatedVehicleFileText(file->content.bytes, file->path, fields)
                               : VehicleFileText(fields);
  WriteWholeFile(path, "vehicle file", text);
}

}  // namespace

int MeasuredCommand(FieldTable& table, const Request& request, const RunEnvironment& environment) {
  if ((!request.plotPath.empty() && !environment.writeChart) ||
      (!request.sheetPath.empty() && !environment.writeSheet)) {
    throw UsageError("this build of tebus-cli draws no charts");
  }
  RefuseOutputsOverInputs(request);
  const TRecordOptions recordOptions = RecordOptionsOf(request);
  const TMeasuredRequest measured = MeasuredRequestOf(request);
  TrackedFields fields(table);
  const std::optional<ReadVehicle> file = PrepareAndCheckFields(fields, request, environment.err);
  std::vector<TMeasuredRecord> records;
  for (const std::string& path : request.arguments) {
    records.push_back(ReadMeasuredRecord(path, kRecordTexts, recordOptions));
  }
  const TMeasuredAnalysis analysis = AnalyseRecords(records, table, measured);
  switch (request.format) {
    case ResultFormat::Csv:
      environment.out << CsvText(analysis, request.csvStyle);
      break;
    case ResultFormat::Json:
      environment.out << JsonText(analysis);
      break;
    default:
      environment.out << MeasuredTableText(analysis);
  }
  environment.out << std::flush;
  for (std::size_t i = 0; i < analysis.models.size(); ++i) {
    if (!analysis.models[i].test) {
      environment.err << "tebus-cli: the model from " << Quoted(analysis.stops[i].name)
                      << "'s v0: " << Escaped(analysis.models[i].error) << '\n';
    }
  }
  try {
    const ChartData chart = tebus::charts::MeasuredOverlayChart(records, analysis);
    if (!request.plotPath.empty()) environment.writeChart(chart, request.plotPath);
    if (!request.sheetPath.empty()) {
      environment.writeSheet(MeasuredSheet(table, request, file, analysis), &chart,
                             request.sheetPath);
    }
  } catch (const std::runtime_error& failure) {
    throw OutputFileError(failure.what());
  }
  if (!request.measured.writeVehiclePath.empty()) {
    WriteCalibratedVehicle(table, file, analysis, request.measured.writeVehiclePath);
  }
  return 0;
}

}  // namespace tebus::cli
