#pragma once

// Recorded stops taken together, as `tebus-cli measured` prints them and the window's "Pomiary…"
// shows them: each record evaluated, the series' mean and spread, the model beside each record,
// and the fit when asked for; the table a person reads.

#include <optional>
#include <string>
#include <vector>

#include "analysis/Calibration.h"
#include "analysis/MeasuredModel.h"
#include "analysis/MeasuredRecord.h"
#include "analysis/MeasuredStop.h"
#include "core/FieldTable.h"

namespace tebus::analysis {

struct TMeasuredRequest {
  TEvaluationOptions evaluation;  // its gradientShare is taken from the vehicle
  std::string fit;                // Member[,Member…]; empty: no fit
  bool fitCurve = false;          // the fit also on v(t)
};

struct TMeasuredAnalysis {
  std::vector<TStopEvaluation> stops;  // by record
  std::optional<TSeriesSummary> series;
  std::vector<TModelStop> models;  // by record: the vehicle braked from its v0
  std::vector<TResiduals> residuals;
  std::vector<TFittedField> fitted;  // empty without a fit
  std::optional<TFitResult> fit;
  // The vehicle braked from each record's v0 with the fitted values.
  std::vector<TModelStop> fittedModels;
};

// Mass / EffectiveMass of the vehicle, as the assessment takes a gradient; 1 when a text does
// not parse.
double GradientShareOf(FieldTable vehicle);

// Evaluates every record, brakes the vehicle beside each, fits when asked. Raises ERecordError
// for a record that cannot be evaluated, ECalibrationError for a fit that cannot be made.
TMeasuredAnalysis AnalyseRecords(const std::vector<TMeasuredRecord>& records,
                                 const FieldTable& vehicle, const TMeasuredRequest& request);

// The tables for a person, with the decimal mark of the moment: one row per record (v0, s, t,
// ta, tf, te, ae, the mean deceleration, the corrected distance and λ, the model's distance and
// the residuals), the series' mean and spread with the records flagged, and the fit.
std::string MeasuredTableText(const TMeasuredAnalysis& analysis);

// One curve of the overlay of records and model: a record from its braking start (time and
// distance from there), or the model's stop beside it, named with its residuals.
struct TOverlayCurve {
  std::string name;
  bool simulated = false;
  std::vector<TMeasuredSample> points;
};

// Each record followed by the model beside it (after the fit, when there is one), and the
// chart's title.
std::vector<TOverlayCurve> OverlayCurves(const std::vector<TMeasuredRecord>& records,
                                         const TMeasuredAnalysis& analysis);
std::string OverlayTitle(const TMeasuredAnalysis& analysis);

// Polish, for the table's notes: "zbocze przewodu", "--start", "pierwsza próbka".
std::string_view StartRuleText(TStartRule rule);

}  // namespace tebus::analysis
