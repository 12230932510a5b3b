#include "analysis/Calibration.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include "core/DecimalText.h"
#include "core/Quoted.h"

namespace tebus::analysis {

namespace {

using V = TVehicleParameters;

struct KnownBounds {
  TFieldId field;
  double lower;
  double upper;
};

// Bounds a physical value cannot leave: friction from a third to three times the law's, a rigging
// that loses at most 70 % and gains nothing, a cylinder pressure a brake can hold.
constexpr KnownBounds kKnownBounds[] = {
    {V::FrictionScale, 0.3, 3},
    {V::RiggingEfficiency, 0.3, 1},
    {V::MaxCylinderPressure, 0.5, 10},
};

std::vector<std::string> SplitMembers(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

// The value of a field in the fit's terms x: lower + (upper − lower)·(1 + sin x)/2.
double ValueOf(const TFittedField& field, double x) {
  return field.lower + (field.upper - field.lower) * (1 + std::sin(x)) / 2;
}

double InternalOf(const TFittedField& field, double value) {
  const double share =
      std::clamp(2 * (value - field.lower) / (field.upper - field.lower) - 1, -1.0, 1.0);
  return std::asin(share);
}

FieldTable WithValues(FieldTable vehicle, const std::vector<TFittedField>& fields,
                      const Eigen::VectorXd& values) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    vehicle.WriteText(fields[i].field, FormatGeneral(values[static_cast<Eigen::Index>(i)]));
  }
  return vehicle;
}

// The residuals of the vehicle with the fields at `values`: per target the model's distance less
// the measured one, then the model's speed less the recorded one at each point of the curves.
class Residuals {
 public:
  Residuals(const FieldTable& vehicle, const std::vector<TFittedField>& fields,
            const std::vector<TFitTarget>& targets)
      : vehicle_(vehicle), fields_(fields), targets_(targets) {}

  Eigen::Index count() const {
    Eigen::Index n = static_cast<Eigen::Index>(targets_.size());
    for (const TFitTarget& target : targets_) n += static_cast<Eigen::Index>(target.curve.size());
    return n;
  }

  // Also the model's distances, when asked for.
  Eigen::VectorXd operator()(const Eigen::VectorXd& values,
                             std::vector<double>* distances = nullptr) const {
    ++evaluations_;
    const FieldTable vehicle = WithValues(vehicle_, fields_, values);
    Eigen::VectorXd residuals(count());
    Eigen::Index at = static_cast<Eigen::Index>(targets_.size());
    for (std::size_t t = 0; t < targets_.size(); ++t) {
      const TFitTarget& target = targets_[t];
      std::optional<double> distance;
      if (target.curve.empty()) {
        distance = SimulatedDistance(vehicle, target.initialSpeed, target.gradient);
      } else {
        const TModelStop stop = SimulateStop(vehicle, target.initialSpeed, target.gradient);
        if (stop.test) distance = stop.test->Result.Distance;
        for (const auto& [time, speed] : target.curve) {
          // A model that does not stop is as far off as the record is long.
          residuals[at++] =
              stop.test ? ModelSpeedAt(stop.history, time) - speed : target.initialSpeed;
        }
      }
      // A vehicle that does not stop at these values is far off: ten times the distance.
      residuals[static_cast<Eigen::Index>(t)] =
          distance ? *distance - target.distance : 10 * target.distance;
      if (distances != nullptr) distances->push_back(distance.value_or(0));
    }
    return residuals;
  }

  int evaluations() const { return evaluations_; }

 private:
  const FieldTable& vehicle_;
  const std::vector<TFittedField>& fields_;
  const std::vector<TFitTarget>& targets_;
  mutable int evaluations_ = 0;
};

// Eigen's functor over the fit's terms x; the Jacobian by central differences in x.
struct Functor : Eigen::DenseFunctor<double> {
  Functor(const Residuals& residuals, const std::vector<TFittedField>& fields)
      : Eigen::DenseFunctor<double>(static_cast<int>(fields.size()),
                                    static_cast<int>(residuals.count())),
        residuals_(residuals),
        fields_(fields) {}

  Eigen::VectorXd Values(const Eigen::VectorXd& x) const {
    Eigen::VectorXd values(x.size());
    for (Eigen::Index i = 0; i < x.size(); ++i) {
      values[i] = ValueOf(fields_[static_cast<std::size_t>(i)], x[i]);
    }
    return values;
  }

  int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& fvec) const {
    fvec = residuals_(Values(x));
    return 0;
  }

  int df(const Eigen::VectorXd& x, Eigen::MatrixXd& fjac) const {
    // x is an angle: a step of 1/1000 rad moves a value by at most 1/2000 of its range.
    constexpr double kStep = 1e-3;
    for (Eigen::Index i = 0; i < x.size(); ++i) {
      Eigen::VectorXd up = x, down = x;
      up[i] += kStep;
      down[i] -= kStep;
      fjac.col(i) = (residuals_(Values(up)) - residuals_(Values(down))) / (2 * kStep);
    }
    return 0;
  }

  const Residuals& residuals_;
  const std::vector<TFittedField>& fields_;
};

// What ended the search, in English for a program and in Polish for a person.
std::pair<std::string, std::string> StatusTexts(Eigen::LevenbergMarquardtSpace::Status status) {
  using namespace Eigen::LevenbergMarquardtSpace;
  switch (status) {
    case RelativeReductionTooSmall:
      return {"the sum of squares no longer falls", "suma kwadratów już nie maleje"};
    case RelativeErrorTooSmall:
      return {"the values no longer change", "wartości już się nie zmieniają"};
    case RelativeErrorAndReductionTooSmall:
      return {"the values and the sum of squares no longer change",
              "wartości i suma kwadratów już się nie zmieniają"};
    case CosinusTooSmall:
      return {"the residuals are orthogonal to the Jacobian", "reszty prostopadłe do jakobianu"};
    case TooManyFunctionEvaluation:
      return {"too many evaluations", "za dużo obliczeń"};
    case FtolTooSmall:
    case XtolTooSmall:
    case GtolTooSmall:
      return {"no further improvement is possible", "dalsza poprawa niemożliwa"};
    default:
      return {"the search failed", "poszukiwanie nie powiodło się"};
  }
}

double Rms(const Eigen::VectorXd& residuals) {
  return residuals.size() == 0 ? 0 : std::sqrt(residuals.squaredNorm() / residuals.size());
}

}  // namespace

std::vector<TFittedField> FittedFields(FieldTable& vehicle, const std::string& members) {
  std::vector<TFittedField> fields;
  for (const std::string& member : SplitMembers(members)) {
    const std::optional<TFieldId> id = FieldByMember(member);
    if (!id) throw ECalibrationError("--fit: unknown member " + Quoted(member));
    const TFieldDescription& description = DescriptionOf(*id);
    if (description.kind != TFieldKind::Text || description.role != TFieldRole::VehicleInput) {
      throw ECalibrationError("--fit: " + std::string(member) +
                              " is no numeric input of the vehicle");
    }
    for (const TFittedField& earlier : fields) {
      if (earlier.field == *id) throw ECalibrationError("--fit: " + member + " is given twice");
    }
    double value = 0;
    try {
      value = ToDouble(vehicle.ReadNumber(*id));
    } catch (const Exception& error) {
      throw ECalibrationError("--fit: " + member + ": " + error.message());
    }
    TFittedField field{.field = *id, .member = member, .lower = 0, .upper = 0, .start = value};
    bool known = false;
    for (const KnownBounds& bounds : kKnownBounds) {
      if (bounds.field == *id) {
        field.lower = bounds.lower;
        field.upper = bounds.upper;
        known = true;
      }
    }
    if (!known) {
      if (!(value > 0)) {
        throw ECalibrationError("--fit: " + member + " = " + FormatGeneral(value) +
                                " gives no range to search (half to twice a value above 0)");
      }
      field.lower = value / 2;
      field.upper = value * 2;
    }
    if (!(value >= field.lower && value <= field.upper)) {
      throw ECalibrationError("--fit: " + member + " = " + FormatGeneral(value) +
                              " lies outside its bounds " + FormatGeneral(field.lower) + " to " +
                              FormatGeneral(field.upper));
    }
    fields.push_back(field);
  }
  return fields;
}

TFitTarget FitTargetOf(const TMeasuredRecord& record, const TStopEvaluation& stop,
                       std::optional<double> gradient, bool withCurve) {
  TFitTarget target{.initialSpeed = stop.initialSpeed,
                    .gradient = gradient,
                    .distance = stop.distance,
                    .curve = {}};
  if (!withCurve) return target;
  std::vector<std::pair<double, double>> samples;
  for (const TMeasuredSample& sample : record.samples) {
    if (sample.time >= stop.startTime && sample.time <= stop.stopTime) {
      samples.emplace_back(sample.time - stop.startTime, std::max(0.0, sample.speed));
    }
  }
  const std::size_t count = std::min<std::size_t>(samples.size(), kMostCurvePointsPerStop);
  for (std::size_t i = 0; i < count; ++i) {
    target.curve.push_back(samples[count > 1 ? i * (samples.size() - 1) / (count - 1) : 0]);
  }
  return target;
}

TFitResult Calibrate(const FieldTable& vehicle, const std::vector<TFittedField>& fields,
                     const std::vector<TFitTarget>& targets) {
  const Residuals residuals(vehicle, fields, targets);
  const auto n = static_cast<Eigen::Index>(fields.size());
  if (residuals.count() < n) {
    throw ECalibrationError("--fit of " + std::to_string(n) + " fields needs at least " +
                            std::to_string(n) + " records (or --fit-curve), not " +
                            std::to_string(targets.size()));
  }
  TFitResult result;
  Eigen::VectorXd start(n);
  for (Eigen::Index i = 0; i < n; ++i) start[i] = fields[static_cast<std::size_t>(i)].start;
  const Eigen::VectorXd before = residuals(start, &result.distancesBefore);
  for (const double distance : result.distancesBefore) {
    if (distance == 0) {
      throw ECalibrationError("the vehicle does not stop from a record's v0 at its own values");
    }
  }
  result.rmsBefore = Rms(before);

  Functor functor(residuals, fields);
  Eigen::VectorXd x(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    x[i] = InternalOf(fields[static_cast<std::size_t>(i)], start[i]);
  }
  Eigen::LevenbergMarquardt<Functor> solver(functor);
  solver.setXtol(1e-8);
  solver.setFtol(1e-10);
  solver.setMaxfev(100);
  const Eigen::LevenbergMarquardtSpace::Status status = solver.minimize(x);
  std::tie(result.status, result.statusText) = StatusTexts(status);
  result.converged = status >= Eigen::LevenbergMarquardtSpace::RelativeReductionTooSmall &&
                     status <= Eigen::LevenbergMarquardtSpace::CosinusTooSmall;

  const Eigen::VectorXd values = functor.Values(x);
  const Eigen::VectorXd after = residuals(values, &result.distancesAfter);
  result.rmsAfter = Rms(after);
  for (Eigen::Index i = 0; i < n; ++i) {
    const TFittedField& field = fields[static_cast<std::size_t>(i)];
    result.values.push_back(values[i]);
    const double range = field.upper - field.lower;
    result.atBound.push_back(values[i] - field.lower < 1e-4 * range ||
                             field.upper - values[i] < 1e-4 * range);
  }

  // Standard errors from the Jacobian in the fields' own units at the solution.
  const Eigen::Index m = residuals.count();
  result.standardErrors.assign(fields.size(), std::nullopt);
  if (m > n) {
    Eigen::MatrixXd jacobian(m, n);
    for (Eigen::Index i = 0; i < n; ++i) {
      const TFittedField& field = fields[static_cast<std::size_t>(i)];
      const double step = 1e-3 * (field.upper - field.lower);
      Eigen::VectorXd up = values, down = values;
      up[i] = std::min(field.upper, values[i] + step);
      down[i] = std::max(field.lower, values[i] - step);
      jacobian.col(i) = (residuals(up) - residuals(down)) / (up[i] - down[i]);
    }
    const double variance = after.squaredNorm() / static_cast<double>(m - n);
    const Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
    Eigen::FullPivLU<Eigen::MatrixXd> lu(normal);
    if (lu.isInvertible()) {
      const Eigen::MatrixXd covariance = variance * lu.inverse();
      for (Eigen::Index i = 0; i < n; ++i) {
        if (covariance(i, i) >= 0) {
          result.standardErrors[static_cast<std::size_t>(i)] = std::sqrt(covariance(i, i));
        }
      }
    }
  }
  result.evaluations = residuals.evaluations();
  return result;
}

std::string FittedValueText(double value) {
  if (value == 0 || !std::isfinite(value)) return FormatGeneral(value);
  const int decimals = 5 - static_cast<int>(std::floor(std::log10(std::abs(value))));
  // Beyond what a double holds as a power of ten the value is written as it is.
  if (decimals > 300 || decimals < -300) return FormatGeneral(value);
  const double scale = std::pow(10.0, decimals);
  return FormatGeneral(std::round(value * scale) / scale);
}

FieldTable WithFittedValues(FieldTable vehicle, const std::vector<TFittedField>& fields,
                            const std::vector<double>& values) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    vehicle.WriteText(fields[i].field, FittedValueText(values[i]));
  }
  return vehicle;
}

}  // namespace tebus::analysis
