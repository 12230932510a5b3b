#include "analysis/MeasuredAnalysis.h"

#include <filesystem>

#include "analysis/TextTable.h"
#include "core/Assessment.h"
#include "core/AssessmentCollector.h"
#include "core/DecimalText.h"

namespace tebus::analysis {

namespace {

std::string Figure(const std::optional<double>& value, int digits) {
  return FigureText(value, digits);
}

std::string Figure(double value, int digits) {
  return FigureText(std::optional<double>(value), digits);
}

std::string BaseName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return name.empty() ? path : name;
}

}  // namespace

std::string_view StartRuleText(TStartRule rule) {
  switch (rule) {
    case TStartRule::PipeFall:
      return "spadek ciśnienia w przewodzie";
    case TStartRule::Given:
      return "--start";
    case TStartRule::FirstSample:
      return "pierwsza próbka";
  }
  return "";
}

double GradientShareOf(FieldTable vehicle) {
  const TAssessedVehicle assessed = ReadAssessedVehicle(vehicle);
  if (!assessed.Mass || !assessed.EffectiveMass || !(*assessed.EffectiveMass > 0)) return 1;
  return *assessed.Mass / *assessed.EffectiveMass;
}

TMeasuredAnalysis AnalyseRecords(const std::vector<TMeasuredRecord>& records,
                                 const FieldTable& vehicle, const TMeasuredRequest& request) {
  TMeasuredAnalysis analysis;
  TEvaluationOptions options = request.evaluation;
  options.gradientShare = GradientShareOf(vehicle);
  for (const TMeasuredRecord& record : records) {
    analysis.stops.push_back(EvaluateStop(record, options));
  }
  analysis.series = SeriesOf(analysis.stops);
  for (std::size_t i = 0; i < records.size(); ++i) {
    analysis.models.push_back(
        SimulateStop(vehicle, analysis.stops[i].initialSpeed, options.gradient));
    analysis.residuals.push_back(ResidualsOf(records[i], analysis.stops[i], analysis.models[i]));
  }
  if (request.fit.empty()) return analysis;
  FieldTable fields = vehicle;
  analysis.fitted = FittedFields(fields, request.fit);
  std::vector<TFitTarget> targets;
  for (std::size_t i = 0; i < records.size(); ++i) {
    targets.push_back(
        FitTargetOf(records[i], analysis.stops[i], options.gradient, request.fitCurve));
  }
  analysis.fit = Calibrate(vehicle, analysis.fitted, targets);
  const FieldTable fitted = WithFittedValues(vehicle, analysis.fitted, analysis.fit->values);
  for (const TStopEvaluation& stop : analysis.stops) {
    analysis.fittedModels.push_back(SimulateStop(fitted, stop.initialSpeed, options.gradient));
  }
  return analysis;
}

std::vector<TOverlayCurve> OverlayCurves(const std::vector<TMeasuredRecord>& records,
                                         const TMeasuredAnalysis& analysis) {
  std::vector<TOverlayCurve> curves;
  const std::vector<TModelStop>& models = analysis.fit ? analysis.fittedModels : analysis.models;
  for (std::size_t i = 0; i < records.size() && i < analysis.stops.size(); ++i) {
    const TStopEvaluation& stop = analysis.stops[i];
    const std::string name = BaseName(stop.name);
    TOverlayCurve& measured = curves.emplace_back();
    measured.name = name + " — pomiar";
    std::optional<double> startDistance;
    for (TMeasuredSample sample : records[i].samples) {
      if (sample.time < stop.startTime) continue;
      if (!startDistance) startDistance = sample.distance;
      sample.time -= stop.startTime;
      sample.distance -= *startDistance;
      measured.points.push_back(sample);
    }
    TOverlayCurve& model = curves.emplace_back();
    model.name = name + " — model";
    model.simulated = true;
    if (models[i].test) {
      const TResiduals residuals = ResidualsOf(records[i], stop, models[i]);
      model.name += " (Δs " + FigureText(residuals.distance, 2) + " m, " +
                    FigureText(residuals.distancePercent, 1) + " %, RMS Δv " +
                    FigureText(residuals.speedRms, 2) + " km/h)";
    }
    model.points = models[i].history;
  }
  return curves;
}

std::string OverlayTitle(const TMeasuredAnalysis& analysis) {
  return analysis.fit ? "Pomiar i model po dopasowaniu" : "Pomiar i model";
}

std::string MeasuredTableText(const TMeasuredAnalysis& analysis) {
  std::string text;
  {
    TextTable table;
    table.leftFirstColumn = true;
    table.rows.push_back({"Pomiar", "v0 [km/h]", "s [m]", "t [s]", "ta [s]", "tf [s]", "te [s]",
                          "ae [m/s²]", "am [m/s²]", "s skoryg. [m]", "λ pojazd [%]", "λ pociąg [%]",
                          "s model [m]", "Δs [m]", "Δs [%]", "RMS Δv [km/h]"});
    for (std::size_t i = 0; i < analysis.stops.size(); ++i) {
      const TStopEvaluation& stop = analysis.stops[i];
      const TModelStop& model = analysis.models[i];
      const TResiduals& residuals = analysis.residuals[i];
      std::string name = BaseName(stop.name);
      if (stop.outlier) name += " (!)";
      std::vector<std::string> row = {
          name,
          Figure(stop.initialSpeed, 2),
          Figure(stop.distance, 2),
          Figure(stop.time, 2),
          Figure(stop.delay, 3),
          Figure(stop.fillingTime, 3),
          Figure(stop.responseTime, 3),
          Figure(stop.deceleration, 3),
          Figure(stop.meanDeceleration, 3),
          Figure(stop.correctedDistance, 2),
          Figure(stop.lambdaVehicle, 1),
          Figure(stop.lambdaTrain, 1),
      };
      if (model.test) {
        row.insert(row.end(), {Figure(static_cast<double>(model.test->Result.Distance), 2),
                               Figure(residuals.distance, 2), Figure(residuals.distancePercent, 2),
                               Figure(residuals.speedRms, 2)});
      } else {
        row.insert(row.end(), {"\u2014", "\u2014", "\u2014", "\u2014"});
      }
      table.rows.push_back(std::move(row));
    }
    text += AlignedText(table);
  }
  std::vector<std::string> notes;
  for (const TStopEvaluation& stop : analysis.stops) {
    std::string note = BaseName(stop.name) + ": początek hamowania " + Figure(stop.startTime, 3) +
                       " s (" + std::string(StartRuleText(stop.startRule)) + ")";
    if (stop.distanceIntegrated) note += ", droga z całkowania prędkości";
    if (!stop.stopped) note += ", pojazd nie zatrzymał się w zapisie";
    if (stop.levelDistance) note += ", na poziomie " + Figure(stop.levelDistance, 2) + " m";
    notes.push_back(note);
  }
  for (const std::string& note : notes) text += note + "\n";
  if (analysis.series && analysis.series->count > 1) {
    const TSeriesSummary& series = *analysis.series;
    std::string flagged;
    for (const TStopEvaluation& stop : analysis.stops) {
      if (stop.outlier) flagged += (flagged.empty() ? "" : ", ") + BaseName(stop.name);
    }
    text += "Seria " + std::to_string(series.count) + " pomiarów: średnio " +
            Figure(series.mean, 2) + " m, odchylenie " + Figure(series.spread, 2) + " m (" +
            Figure(series.mean > 0 ? std::optional<double>(100 * series.spread / series.mean)
                                   : std::nullopt,
                   1) +
            " %), od " + Figure(series.lowest, 2) + " do " + Figure(series.highest, 2) +
            " m; dalej niż " + FormatGeneral(100 * kOutlierShare) +
            " % od średniej: " + (flagged.empty() ? "żaden" : flagged) + "\n";
  }
  if (!analysis.fit) return text;
  const TFitResult& fit = *analysis.fit;
  text += "\nDopasowanie (Levenberg–Marquardt): " + fit.statusText + ", " +
          std::to_string(fit.evaluations) + " obliczeń reszt\n";
  {
    TextTable table;
    table.leftFirstColumn = true;
    table.rows.push_back({"Pole", "przed", "po", "błąd std.", "granice"});
    for (std::size_t i = 0; i < analysis.fitted.size(); ++i) {
      const TFittedField& field = analysis.fitted[i];
      table.rows.push_back(
          {field.member, FormatGeneral(field.start),
           FittedValueText(fit.values[i]) + (fit.atBound[i] ? " (granica)" : ""),
           fit.standardErrors[i] ? FittedValueText(*fit.standardErrors[i]) : "\u2014",
           FormatGeneral(field.lower) + " … " + FormatGeneral(field.upper)});
    }
    text += AlignedText(table);
  }
  {
    TextTable table;
    table.leftFirstColumn = true;
    table.rows.push_back(
        {"Pomiar", "s zmierzona [m]", "s przed [m]", "Δs przed [m]", "s po [m]", "Δs po [m]"});
    for (std::size_t i = 0; i < analysis.stops.size(); ++i) {
      const double measured = analysis.stops[i].distance;
      table.rows.push_back(
          {BaseName(analysis.stops[i].name), Figure(measured, 2), Figure(fit.distancesBefore[i], 2),
           Figure(fit.distancesBefore[i] - measured, 2), Figure(fit.distancesAfter[i], 2),
           Figure(fit.distancesAfter[i] - measured, 2)});
    }
    text += AlignedText(table);
  }
  text += "RMS reszt: przed " + Figure(fit.rmsBefore, 3) + ", po " + Figure(fit.rmsAfter, 3) + "\n";
  return text;
}

}  // namespace tebus::analysis
