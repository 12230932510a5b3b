#include "analysis/EtcsComparison.h"

#include <cmath>
#include <limits>

#include "analysis/TextTable.h"
#include "core/Assessment.h"
#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/SampledHistory.h"
#include "core/Units.h"

namespace tebus::analysis {

namespace {

// The simulated stop is drawn from its state every this many milliseconds (and its last step).
constexpr long long kCurveSampleMilliseconds = 100;

// The λ relations' first speed, from which a vehicle's λ is taken when its test speed has none.
constexpr double kLambdaSpeed = 100;  // km/h

class EtcsLambdaError : public EEtcsLambdaError {
 public:
  EtcsLambdaError(std::string message, std::string windowMessage)
      : EEtcsLambdaError(std::move(message)), windowMessage_(std::move(windowMessage)) {}
  const std::string& windowMessage() const override { return windowMessage_; }

 private:
  std::string windowMessage_;
};

// The assessment's collector and the curve's samples, both fed by the run's one probe.
class CurveProbe : public TStepProbe {
 public:
  CurveProbe(TAssessmentCollector& collector, std::vector<etcs::TCurvePoint>& points)
      : collector_(collector),
        samples_(kCurveSampleMilliseconds, [&points, this](const TStepRecord& record) {
          points.push_back(
              {record.Distance, static_cast<double>(InKilometresPerHour(record.Speed).value())});
          initialSpeed_ = static_cast<double>(InKilometresPerHour(record.InitialSpeed).value());
        }) {}

  void Record(const TStepRecord& record) override {
    collector_.Record(record);
    samples_.Record(record);
  }
  void Finish() { samples_.Finish(); }
  std::optional<double> initialSpeed() const { return initialSpeed_; }

 private:
  TAssessmentCollector& collector_;
  SampledHistory samples_;
  std::optional<double> initialSpeed_;
};

struct BrakedOnce {
  std::vector<TTestAssessment> tests;
  std::vector<etcs::TCurvePoint> points;
  std::optional<double> initialSpeed;  // km/h
  std::optional<std::string> error;
};

// One test of `fields` from its test speed, on `track` (null: the field's).
BrakedOnce BrakeOnce(FieldTable fields, const TTrackProfile* track) {
  fields.WriteFlag(TTestSettings::SpeedSweep, false);
  BrakedOnce braked;
  TAssessedVehicle vehicle = ReadAssessedVehicle(fields);
  if (track != nullptr) vehicle.Track = *track;
  TAssessmentCollector collector(vehicle);
  CurveProbe probe(collector, braked.points);
  TRunObserver nothing;
  TAssessingObserver observer(nothing, collector);
  TRunOptions options;
  options.probe = &probe;
  options.track = track;
  // The run's own copy of the fields: nothing else reaches it.
  options.fieldsFixed = true;
  try {
    RunBrakingTest(fields, observer, options);
  } catch (const Exception& error) {
    braked.error = error.message();
  }
  probe.Finish();
  braked.tests = collector.assessments();
  braked.initialSpeed = probe.initialSpeed();
  return braked;
}

std::vector<etcs::TGradientSegment> LineOf(const TTrackProfile& track) {
  std::vector<etcs::TGradientSegment> line;
  for (const TTrackSegment& segment : track.segments()) {
    line.push_back({segment.start, segment.gradient});
  }
  return line;
}

// A test's initial speed as its row shows it, to the hundredth of a km/h: the model's stops start
// from it.
double RowSpeed(double kilometresPerHour) {
  return std::round(kilometresPerHour * 100) / 100;
}

std::string Speed(double kilometresPerHour) {
  return FigureText(kilometresPerHour, 2);
}

// The λ of the vehicle's own stop, or why there is none.
double VehicleLambda(const FieldTable& fields, const TTrackProfile* track, const BrakedOnce& braked,
                     TEtcsComparison& comparison) {
  FieldTable copy = fields;
  if (copy.ReadFlag(TVehicleParameters::RegimeG)) {
    throw EtcsLambdaError(
        "the vehicle brakes in regime G, for which its run gives no braked-weight percentage: "
        "give --lambda",
        "Pojazd hamuje w nastawieniu G, dla którego przebieg nie daje procentu masy hamującej "
        "λ: podaj λ.");
  }
  const TTestAssessment* test = braked.tests.empty() ? nullptr : &braked.tests.front();
  if (test != nullptr && test->LambdaVehicle) {
    comparison.LambdaSource = TLambdaSource::VehicleRun;
    comparison.LambdaInRange = test->LambdaInRange;
    return *test->LambdaVehicle;
  }
  if (braked.error) {
    throw EtcsLambdaError("the vehicle's run failed, so it gives no braked-weight percentage: " +
                              *braked.error + "; give --lambda",
                          "Przebieg pojazdu nie powiódł się, więc nie daje λ: " + *braked.error);
  }
  if (test == nullptr) {
    throw EtcsLambdaError(
        "the vehicle's run made no test (a test speed below 0 km/h), so it gives no "
        "braked-weight percentage: give --lambda",
        "Przebieg pojazdu nie wykonał testu (prędkość poniżej 0 km/h), więc nie daje λ: podaj λ.");
  }
  if (!IsBrakedWeightSpeed(comparison.InitialSpeed)) {
    // A stop from the relations' first speed gives it.
    copy.WriteText(TTestSettings::TestSpeed, FigureText(kLambdaSpeed, 0));
    const BrakedOnce from100 = BrakeOnce(copy, track);
    if (!from100.tests.empty() && from100.tests.front().LambdaVehicle) {
      comparison.LambdaSource = TLambdaSource::RunFrom100;
      comparison.LambdaInRange = from100.tests.front().LambdaInRange;
      return *from100.tests.front().LambdaVehicle;
    }
    if (from100.error) {
      throw EtcsLambdaError(
          "the vehicle's run from 100 km/h, which would give its braked-weight "
          "percentage, failed: " +
              *from100.error + "; give --lambda",
          "Przebieg od 100 km/h, który dałby λ pojazdu, nie powiódł się: " + *from100.error);
    }
  }
  throw EtcsLambdaError(
      "the vehicle's stop gives no braked-weight percentage (λ is not above 0): give --lambda",
      "Hamowanie pojazdu nie daje procentu masy hamującej λ (nie jest większy od 0): podaj λ.");
}

void Margins(const std::optional<double>& model, const std::optional<double>& simulated,
             std::optional<double>& metres, std::optional<double>& percent) {
  if (!model || !simulated) return;
  metres = *model - *simulated;
  if (*simulated > 0) percent = *metres / *simulated * 100;
}

}  // namespace

TEtcsComparison CompareWithEtcs(const FieldTable& fields, const TEtcsSettings& settings,
                                const TTrackProfile* track) {
  TEtcsComparison comparison;
  const BrakedOnce braked = BrakeOnce(fields, track);
  comparison.Simulated = braked.points;
  comparison.RunError = braked.error;
  if (!braked.tests.empty()) {
    const TTestResult& result = braked.tests.front().Result;
    comparison.SimulatedDistance = result.Distance;
    comparison.InitialSpeed =
        RowSpeed(static_cast<double>(InKilometresPerHour(result.InitialSpeed).value()));
  } else if (braked.initialSpeed) {
    comparison.InitialSpeed = RowSpeed(*braked.initialSpeed);
  } else {
    // No test at all (a speed below the run's least): the speed as typed.
    FieldTable copy = fields;
    comparison.InitialSpeed =
        static_cast<double>(ReadNumber(copy, TTestSettings::TestSpeed).value());
  }
  if (settings.Lambda) {
    comparison.Lambda = *settings.Lambda;
  } else {
    comparison.Lambda = VehicleLambda(fields, track, braked, comparison);
  }
  FieldTable copy = fields;
  const etcs::TBrakePosition position = settings.Position.value_or(
      copy.ReadFlag(TVehicleParameters::RegimeG) ? etcs::TBrakePosition::G
                                                 : etcs::TBrakePosition::P);
  comparison.Input = {comparison.Lambda, settings.Length, position, settings.Category,
                      comparison.InitialSpeed};
  comparison.Model = etcs::ConvertBrakePercentage(comparison.Input, settings.Factors);
  if (!comparison.Model.Invalid.empty()) return comparison;

  std::vector<etcs::TGradientSegment> line;
  if (track != nullptr) {
    line = LineOf(*track);
  } else if (const std::optional<TTrackProfile> own = ReadAssessedVehicle(copy).Track) {
    line = LineOf(*own);
  }
  const etcs::TConversionModel& model = comparison.Model;
  comparison.Emergency = etcs::StoppingCurve(model.Emergency, model.EmergencyTimes.ToStandstill,
                                             comparison.InitialSpeed, line, settings.Length);
  comparison.Safe = etcs::StoppingCurve(model.Safe, model.SafeBuildUpTime, comparison.InitialSpeed,
                                        line, settings.Length);
  Margins(comparison.Emergency.Distance, comparison.SimulatedDistance, comparison.EmergencyMargin,
          comparison.EmergencyMarginPercent);
  Margins(comparison.Safe.Distance, comparison.SimulatedDistance, comparison.SafeMargin,
          comparison.SafeMarginPercent);
  return comparison;
}

std::string InvalidityText(etcs::TInvalidity invalidity) {
  using enum etcs::TInvalidity;
  switch (invalidity) {
    case LambdaTooLow:
      return "λ poniżej 30 %";
    case LambdaTooHigh:
      return "λ powyżej 250 %";
    case SpeedTooHigh:
      return "prędkość powyżej 200 km/h";
    case TrainTooLong:
      return "pociąg dłuższy niż 900 m (pasażerski) lub 1500 m (towarowy)";
    case PassengerTrainInG:
      return "pociąg pasażerski w nastawieniu G";
  }
  return {};
}

std::string PositionName(etcs::TBrakePosition position) {
  return position == etcs::TBrakePosition::G ? "G" : "P";
}

std::string CategoryName(etcs::TTrainCategory category) {
  return category == etcs::TTrainCategory::Freight ? "towarowy" : "pasażerski";
}

namespace {

std::string SourceText(const TEtcsComparison& comparison) {
  switch (comparison.LambdaSource) {
    case TLambdaSource::Given:
      return "podane";
    case TLambdaSource::VehicleRun:
      return "pojazdu, z hamowania od " + Speed(comparison.InitialSpeed) + " km/h";
    case TLambdaSource::RunFrom100:
      return "pojazdu, z hamowania od " + Speed(kLambdaSpeed) + " km/h";
  }
  return {};
}

void AddSteps(TextTable& table, const std::string& name,
              const std::vector<etcs::TDecelerationStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const etcs::TDecelerationStep& step = steps[i];
    const std::string to = std::isinf(step.To) ? "" : Speed(step.To);
    table.rows.push_back(
        {i == 0 ? name : "", Speed(step.From), to, FigureText(step.Deceleration, 6)});
  }
}

std::string Distance(const std::optional<double>& metres) {
  return FigureText(metres, 2);
}

}  // namespace

std::string EtcsTableText(const TEtcsComparison& comparison) {
  const etcs::TConversionInput& input = comparison.Input;
  const etcs::TConversionModel& model = comparison.Model;
  std::string text = "Model konwersji ETCS (SUBSET-026-3): λ " + FigureText(comparison.Lambda, 1) +
                     " % (" + SourceText(comparison) + ")\n" + "Pociąg: długość " +
                     FigureText(input.Length, 0) + " m, nastawienie " +
                     PositionName(input.Position) + ", " + CategoryName(input.Category) +
                     "; hamowanie od " + Speed(comparison.InitialSpeed) + " km/h\n";
  if (comparison.LambdaInRange && !*comparison.LambdaInRange) {
    text += "Uwaga: λ pojazdu poza zakresem krzywej UIC 544-1\n";
  }
  if (!model.Invalid.empty()) {
    text += "Model nieważny: ";
    for (size_t i = 0; i < model.Invalid.size(); ++i) {
      text += (i > 0 ? "; " : "") + InvalidityText(model.Invalid[i]);
    }
    text += "; nic z niego nie obliczono\n";
  } else {
    text += "Model ważny\n";
  }
  text += "\n";
  TextTable stops;
  stops.leftFirstColumn = true;
  stops.rows.push_back({"Droga hamowania", "[m]", "zapas [m]", "zapas [%]"});
  stops.rows.push_back({"symulacja", Distance(comparison.SimulatedDistance), "", ""});
  if (model.Invalid.empty()) {
    stops.rows.push_back({"ETCS nagłe", Distance(comparison.Emergency.Distance),
                          Distance(comparison.EmergencyMargin),
                          FigureText(comparison.EmergencyMarginPercent, 1)});
    stops.rows.push_back({"ETCS bezpieczne", Distance(comparison.Safe.Distance),
                          Distance(comparison.SafeMargin),
                          FigureText(comparison.SafeMarginPercent, 1)});
  }
  text += AlignedText(stops);
  if (comparison.RunError) text += "Przebieg: " + *comparison.RunError + "\n";
  if (model.Invalid.empty() && (!comparison.Emergency.Distance || !comparison.Safe.Distance)) {
    text += "Według modelu pociąg nie zatrzymuje się na tym pochyleniu\n";
  }
  if (!model.Invalid.empty()) return text;
  text +=
      "(nagłe: A_brake_emergency po T_brake_emergency cm0; bezpieczne: A_brake_safe po "
      "T_be)\n\n";
  text += "V_lim: nagłe " + Speed(model.EmergencyLimitSpeed) + " km/h, służbowe " +
          Speed(model.ServiceLimitSpeed) + " km/h\n\n";
  TextTable steps;
  steps.leftFirstColumn = true;
  steps.rows.push_back({"Opóźnienie", "od [km/h]", "do [km/h]", "[m/s²]"});
  AddSteps(steps, "A_brake_emergency", model.Emergency);
  AddSteps(steps, "A_brake_service", model.Service);
  AddSteps(steps, "A_brake_safe", model.Safe);
  text += AlignedText(steps) + "\n";
  TextTable times;
  times.leftFirstColumn = true;
  times.rows.push_back({"Czas narastania", "cm0 [s]", "cmt [s]"});
  times.rows.push_back({"T_brake_emergency", FigureText(model.EmergencyTimes.ToStandstill, 3),
                        FigureText(model.EmergencyTimes.ToTargetSpeed, 3)});
  times.rows.push_back({"T_brake_service", FigureText(model.ServiceTimes.ToStandstill, 3),
                        FigureText(model.ServiceTimes.ToTargetSpeed, 3)});
  times.rows.push_back({"T_be", FigureText(model.SafeBuildUpTime, 3), ""});
  text += AlignedText(times);
  return text;
}

}  // namespace tebus::analysis
