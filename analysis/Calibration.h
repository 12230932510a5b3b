#pragma once

// The model fitted to recorded stops: numeric fields of the vehicle (FrictionScale,
// RiggingEfficiency, MaxCylinderPressure, …) chosen within bounds so that the vehicle braked
// from each record's v0 stops where the record stopped, by least squares on the stopping
// distances (m) and, when asked, also on the speed over time (km/h at up to
// kMostCurvePointsPerStop instants of each stop).
//
// The solver is the Levenberg–Marquardt method of Eigen (unsupported/Eigen/LevenbergMarquardt,
// a translation of MINPACK's lmder). Each value is searched as lower + (upper − lower)·(1 +
// sin x)/2, so every trial lies within its bounds; the Jacobian is taken by central differences
// of 1/1000 of each field's range (the run is computed in single precision, and a smaller step
// would measure its rounding). The standard errors are those of the linearised problem at the
// solution, from the Jacobian in the fields' own units: σ²·(JᵀJ)⁻¹ with σ² the sum of squared
// residuals over (residuals − fields).

#include <optional>
#include <string>
#include <vector>

#include "analysis/MeasuredModel.h"
#include "core/Errors.h"
#include "core/FieldTable.h"

namespace tebus::analysis {

inline constexpr int kMostCurvePointsPerStop = 50;

// A fit the program refuses: an unknown member, one that is no number, a member given twice,
// fewer residuals than fields.
class ECalibrationError : public Exception {
  using Exception::Exception;
};

struct TFittedField {
  TFieldId field;
  std::string member;
  double lower = 0;  // the bounds the value is kept within
  double upper = 0;
  double start = 0;  // the vehicle's value
};

// The fields of --fit Member[,Member…], each with its bounds: FrictionScale 0.3 to 3,
// RiggingEfficiency 0.3 to 1, MaxCylinderPressure 0.5 to 10 bar; any other numeric vehicle input
// from half to twice the vehicle's value. Raises ECalibrationError.
std::vector<TFittedField> FittedFields(FieldTable& vehicle, const std::string& members);

// One recorded stop as the fit sees it.
struct TFitTarget {
  double initialSpeed = 0;  // km/h
  std::optional<double> gradient;
  double distance = 0;  // m, measured
  // (time after the braking start in s, speed in km/h), for a fit of the curve.
  std::vector<std::pair<double, double>> curve;
};

// Up to kMostCurvePointsPerStop samples of the stop, evenly spread from the start to standstill.
TFitTarget FitTargetOf(const TMeasuredRecord& record, const TStopEvaluation& stop,
                       std::optional<double> gradient, bool withCurve);

struct TFitResult {
  std::vector<double> values;                           // by field
  std::vector<std::optional<double>> standardErrors;    // none without spare residuals
  std::vector<bool> atBound;                            // the value lies on one of its bounds
  std::vector<double> distancesBefore, distancesAfter;  // the model's, by target
  double rmsBefore = 0, rmsAfter = 0;                   // of all residuals (m and km/h)
  int evaluations = 0;  // of the residuals: a run of the vehicle for each record
  bool converged = false;
  std::string status;      // what ended the search
  std::string statusText;  // the same in Polish
};

// Fits `fields` of `vehicle` to `targets`. Raises ECalibrationError when there are fewer residuals
// than fields, or when the vehicle does not brake at its own values.
TFitResult Calibrate(const FieldTable& vehicle, const std::vector<TFittedField>& fields,
                     const std::vector<TFitTarget>& targets);

// `vehicle` with the fitted values written into its fields, each as the shortest text that
// reads back to it to 6 significant digits, with the decimal mark of the moment.
FieldTable WithFittedValues(FieldTable vehicle, const std::vector<TFittedField>& fields,
                            const std::vector<double>& values);

// The text a fitted value is written with: 6 significant digits, the mark of the moment.
std::string FittedValueText(double value);

}  // namespace tebus::analysis
