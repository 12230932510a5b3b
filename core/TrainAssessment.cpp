#include "core/TrainAssessment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/FieldTable.h"
#include "core/FieldValue.h"
#include "core/Units.h"

namespace tebus {

namespace {

using T = TTestSettings;

// The vehicle's own tests, with the train's settings, as λ by the vehicle relation.
std::vector<TTestAssessment> OwnTests(TParameterFields& vehicle, TParameterFields& settings,
                                      const TTrackProfile* track) {
  FieldTable alone;
  for (const TFieldDescription& field : FieldDescriptions()) {
    WriteValue(alone, field.id, ReadValue(vehicle, field.id));
  }
  for (const TFieldId field : {T::TestSpeed, T::SpeedSweep, T::Gradient}) {
    WriteValue(alone, field, ReadValue(settings, field));
  }
  TAssessedVehicle assessed = ReadAssessedVehicle(alone);
  if (track != nullptr) assessed.Track = *track;
  TAssessmentCollector collector(assessed);
  TRunObserver quiet;
  try {
    RunAssessedBrakingTest(alone, quiet, collector, {.track = track, .fieldsFixed = true});
  } catch (const Exception&) {
    // The tests done keep their λ; the train's run reports the error itself.
  }
  return collector.assessments();
}

std::optional<double> OptionalNumber(TParameterFields& fields, TFieldId field) {
  try {
    return ToDouble(ReadNumber(fields, field));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace

TDeclaredBrakedWeights DeclaredBrakedWeights(const TTrain& train, TParameterFields& settings,
                                             const TTrackProfile* track) {
  TDeclaredBrakedWeights weights;
  for (const TTrainGroup& group : train.groups) {
    if (group.fields == nullptr) {
      weights.lambdas.emplace_back();
      weights.tests.emplace_back();
      weights.masses.push_back(group.mass);
      continue;
    }
    weights.tests.push_back(OwnTests(*group.fields, settings, track));
    std::vector<std::optional<double>>& lambdas = weights.lambdas.emplace_back();
    for (const TTestAssessment& test : weights.tests.back()) lambdas.push_back(test.LambdaVehicle);
    weights.masses.push_back(
        OptionalNumber(*group.fields, TVehicleParameters::Mass).value_or(std::nan("")));
  }
  return weights;
}

std::optional<double> DeclaredPercentage(const TDeclaredBrakedWeights& weights, const TTrain& train,
                                         std::size_t test) {
  double braked = 0;  // ΣB, t
  double mass = 0;    // Σm, t
  for (std::size_t g = 0; g < train.groups.size(); ++g) {
    const double count = static_cast<double>(train.groups[g].count);
    mass += count * weights.masses[g];
    if (train.groups[g].fields == nullptr) continue;
    if (test >= weights.lambdas[g].size() || !weights.lambdas[g][test]) return std::nullopt;
    braked += count * *weights.lambdas[g][test] * weights.masses[g] / 100;
  }
  return FiniteOrNone(100 * braked / mass);
}

TTrainAssessmentCollector::Brakes::Brakes(std::size_t states) : rises(states), force(states) {}

void TTrainAssessmentCollector::Brakes::RecordBrakes(long long step, float elapsedTime,
                                                     std::span<const TBrakeStateRecord> states) {
  if (step == 0) {
    for (std::vector<Rise>& stateRises : rises) stateRises.clear();
    std::fill(force.begin(), force.end(), 0.0);
    return;
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    const TBrakeStateRecord& state = states[i];
    if (!state.Braking) continue;
    const double highest = rises[i].empty() ? 0 : rises[i].back().Pressure;
    if (state.CylinderPressure > highest) rises[i].push_back({elapsedTime, state.CylinderPressure});
    if (state.BlockForce > 0) {
      force[i] += static_cast<double>(state.BlockForce) * state.BlockCount * state.Mu;
    }
  }
}

TTrainAssessmentCollector::TTrainAssessmentCollector(const TTrain& train,
                                                     const TAssessedVehicle& firstVehicle,
                                                     TDeclaredBrakedWeights declared,
                                                     TRunObserver& inner)
    : train_(train),
      vehicles_(TrainVehicles(train)),
      firstVehicle_(firstVehicle),
      declared_(std::move(declared)),
      first_(firstVehicle),
      brakes_(static_cast<std::size_t>(TrainBrakeStateCount(train))),
      observer_(inner, *this) {
  stateCounts_.resize(brakes_.rises.size());
  for (const TTrainVehicle& vehicle : vehicles_) {
    if (vehicle.state >= 0) ++stateCounts_[vehicle.state];
  }
}

void TTrainAssessmentCollector::AddResult(const TTestResult& result) {
  first_.AddResult(result);
  TTestHistory history = first_.histories().back();
  TTrainTestAssessment test;

  // Each state's delay and filling time, as the vehicle's collector reads them.
  const std::size_t states = brakes_.rises.size();
  std::vector<TTrainVehicleFigures> figures(states);
  double totalForce = 0;
  for (std::size_t i = 0; i < states; ++i) {
    totalForce += static_cast<double>(stateCounts_[i]) * brakes_.force[i];
    const std::vector<Brakes::Rise>& rises = brakes_.rises[i];
    if (rises.empty()) continue;
    figures[i].Delay = rises.front().Time;
    const double filled = kFilledShare * rises.back().Pressure;
    for (const Brakes::Rise& rise : rises) {
      if (rise.Pressure >= filled) {
        figures[i].FillingTime = rise.Time - *figures[i].Delay;
        break;
      }
    }
    if (figures[i].FillingTime) {
      figures[i].ResponseTime = EquivalentResponseTime(*figures[i].Delay, *figures[i].FillingTime);
    }
  }
  for (std::size_t i = 0; i < states; ++i) {
    figures[i].BrakingShare = totalForce > 0 ? brakes_.force[i] / totalForce : 0;
  }

  // The train's delay and filling time: the vehicles' weighted by their braking force.
  if (totalForce > 0) {
    double delay = 0;
    double filling = 0;
    bool defined = true;
    for (std::size_t i = 0; i < states; ++i) {
      const double weight = static_cast<double>(stateCounts_[i]) * figures[i].BrakingShare;
      if (weight == 0) continue;
      if (!figures[i].Delay || !figures[i].FillingTime) defined = false;
      if (!defined) break;
      delay += weight * *figures[i].Delay;
      filling += weight * *figures[i].FillingTime;
    }
    history.Delay = defined ? std::optional(delay) : std::nullopt;
    history.FillingTime = defined ? std::optional(filling) : std::nullopt;
  }

  // The share of g·i/1000 that decelerates the train on a gradient, with the effective masses
  // as the run holds them.
  if (vehicles_.size() > 1) {
    double mass = 0;
    double effectiveMass = 0;
    for (std::size_t g = 0; g < train_.groups.size(); ++g) {
      const TTrainGroup& group = train_.groups[g];
      const double count = static_cast<double>(group.count);
      mass += count * declared_.masses[g];
      effectiveMass +=
          count * (group.fields == nullptr
                       ? declared_.masses[g]
                       : ReadAssessedVehicle(*group.fields).EffectiveMass.value_or(std::nan("")));
    }
    history.GradientShare = FiniteOrNone(mass / effectiveMass);
  }

  test.Train = AssessTest(result, history, firstVehicle_.RegimeG);
  if (vehicles_.size() > 1) {
    test.Train.LambdaVehicle.reset();
    test.Train.LambdaInRange.reset();
    if (test.Train.LambdaTrain) {
      test.Train.LambdaInRange = IsLambdaInRange(TBrakedWeightRelation::Train,
                                                 InKilometresPerHour(result.InitialSpeed).value(),
                                                 *test.Train.LambdaTrain);
    }
  }
  test.DeclaredPercentage = DeclaredPercentage(declared_, train_, assessments_.size());
  if (test.DeclaredPercentage && test.Train.LambdaTrain) {
    test.Difference = *test.Train.LambdaTrain - *test.DeclaredPercentage;
  }
  for (const TTrainVehicle& vehicle : vehicles_) {
    TTrainVehicleFigures own;
    if (vehicle.state >= 0) {
      own = figures[vehicle.state];
      own.braked = true;
      own.PipeDelay = vehicle.delay;
    }
    test.Vehicles.push_back(own);
  }
  trainAssessments_.push_back(test.Train);
  assessments_.push_back(std::move(test));
}

}  // namespace tebus
