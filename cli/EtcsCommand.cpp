#include "cli/EtcsCommand.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "analysis/EtcsComparison.h"
#include "charts/EtcsChart.h"
#include "charts/RunChart.h"
#include "cli/Commands.h"
#include "cli/ResultFormats.h"
#include "cli/SharedFiles.h"
#include "cli/TrackedFields.h"
#include "core/DecimalText.h"
#include "core/Quoted.h"

namespace tebus::cli {

namespace {

using analysis::TEtcsComparison;

// A number of an option, under the decimal mark; `positive`: above 0.
double OptionNumber(const std::string& text, const std::string& option, bool positive) {
  double value = 0;
  try {
    value = static_cast<double>(ParseDecimal(text).value());
  } catch (const EConvertError&) {
    throw UsageError(option + " needs a number, not " + Quoted(text));
  }
  if (!std::isfinite(value) || (positive && !(value > 0))) {
    throw UsageError(option + " needs a number above 0, not " + Quoted(text));
  }
  return value;
}

analysis::TEtcsSettings SettingsOf(const EtcsOptions& options) {
  analysis::TEtcsSettings settings;
  if (!options.lambda.empty()) settings.Lambda = OptionNumber(options.lambda, "--lambda", true);
  settings.Length = OptionNumber(options.length, "--length", true);
  if (!options.position.empty()) {
    settings.Position = options.position == "G" ? etcs::TBrakePosition::G : etcs::TBrakePosition::P;
  }
  if (options.category == "freight") settings.Category = etcs::TTrainCategory::Freight;
  if (!options.kv.empty()) settings.Factors.Kv = OptionNumber(options.kv, "--kv", true);
  if (!options.kr.empty()) settings.Factors.Kr = OptionNumber(options.kr, "--kr", true);
  if (!options.kt.empty()) settings.Factors.Kt = OptionNumber(options.kt, "--kt", true);
  return settings;
}

// A number as programs read it: the shortest text of 15 significant digits with a full stop;
// none for an infinite bound or a figure not given.
std::string Machine(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return {};
  return FormatGeneral(*value, ".");
}

std::string JsonNumber(const std::optional<double>& value) {
  const std::string text = Machine(value);
  return text.empty() ? "null" : text;
}

std::string JsonSteps(const std::vector<etcs::TDecelerationStep>& steps) {
  std::string json = "[";
  for (size_t i = 0; i < steps.size(); ++i) {
    json += std::string(i > 0 ? ", " : "") + "{\"from_kmh\": " + JsonNumber(steps[i].From) +
            ", \"to_kmh\": " + JsonNumber(steps[i].To) +
            ", \"deceleration_mps2\": " + JsonNumber(steps[i].Deceleration) + "}";
  }
  return json + "]";
}

std::string LambdaSourceKey(analysis::TLambdaSource source) {
  switch (source) {
    case analysis::TLambdaSource::Given:
      return "given";
    case analysis::TLambdaSource::VehicleRun:
      return "vehicle_run";
    case analysis::TLambdaSource::RunFrom100:
      return "vehicle_run_from_100_kmh";
  }
  return {};
}

std::string JsonText(const TEtcsComparison& comparison) {
  const etcs::TConversionModel& model = comparison.Model;
  const bool valid = model.Invalid.empty();
  const auto given = [valid](double value) {
    return valid ? std::optional<double>(value) : std::nullopt;
  };
  std::string reasons = "[";
  for (size_t i = 0; i < model.Invalid.size(); ++i) {
    reasons +=
        std::string(i > 0 ? ", " : "") + JsonString(analysis::InvalidityText(model.Invalid[i]));
  }
  reasons += "]";
  std::string json = "{\n";
  const auto member = [&json](const std::string& key, const std::string& value) {
    json += "  " + JsonString(key) + ": " + value + ",\n";
  };
  member("lambda_percent", JsonNumber(comparison.Lambda));
  member("lambda_source", JsonString(LambdaSourceKey(comparison.LambdaSource)));
  member("lambda_in_range", comparison.LambdaInRange
                                ? std::string(*comparison.LambdaInRange ? "true" : "false")
                                : "null");
  member("length_m", JsonNumber(comparison.Input.Length));
  member("position", JsonString(analysis::PositionName(comparison.Input.Position)));
  member("category",
         JsonString(comparison.Input.Category == etcs::TTrainCategory::Freight ? "freight"
                                                                               : "passenger"));
  member("initial_speed_kmh", JsonNumber(comparison.InitialSpeed));
  member("valid", valid ? "true" : "false");
  member("invalid_reasons", reasons);
  member("v_lim_kmh", JsonNumber(given(model.EmergencyLimitSpeed)));
  member("v_lim_service_kmh", JsonNumber(given(model.ServiceLimitSpeed)));
  member("emergency_steps", valid ? JsonSteps(model.Emergency) : "null");
  member("service_steps", valid ? JsonSteps(model.Service) : "null");
  member("safe_steps", valid ? JsonSteps(model.Safe) : "null");
  member("t_brake_emergency_cm0_s", JsonNumber(given(model.EmergencyTimes.ToStandstill)));
  member("t_brake_emergency_cmt_s", JsonNumber(given(model.EmergencyTimes.ToTargetSpeed)));
  member("t_brake_service_cm0_s", JsonNumber(given(model.ServiceTimes.ToStandstill)));
  member("t_brake_service_cmt_s", JsonNumber(given(model.ServiceTimes.ToTargetSpeed)));
  member("t_be_s", JsonNumber(given(model.SafeBuildUpTime)));
  member("simulated_distance_m", JsonNumber(comparison.SimulatedDistance));
  member("emergency_distance_m", JsonNumber(comparison.Emergency.Distance));
  member("safe_distance_m", JsonNumber(comparison.Safe.Distance));
  member("emergency_margin_m", JsonNumber(comparison.EmergencyMargin));
  member("emergency_margin_percent", JsonNumber(comparison.EmergencyMarginPercent));
  member("safe_margin_m", JsonNumber(comparison.SafeMargin));
  member("safe_margin_percent", JsonNumber(comparison.SafeMarginPercent));
  json += "  \"run_error\": " +
          (comparison.RunError ? JsonString(*comparison.RunError) : std::string("null")) + "\n}\n";
  return json;
}

// One quantity a line: quantity,from_kmh,to_kmh,value,unit (RFC 4180, full stops).
std::string CsvText(const TEtcsComparison& comparison) {
  const etcs::TConversionModel& model = comparison.Model;
  const bool valid = model.Invalid.empty();
  std::string csv = "quantity,from_kmh,to_kmh,value,unit\r\n";
  const auto line = [&csv](const std::string& quantity, const std::string& from,
                           const std::string& to, const std::string& value,
                           const std::string& unit) {
    csv += quantity + "," + from + "," + to + "," + value + "," + unit + "\r\n";
  };
  line("lambda", "", "", Machine(comparison.Lambda), "%");
  line("length", "", "", Machine(comparison.Input.Length), "m");
  line("initial_speed", "", "", Machine(comparison.InitialSpeed), "km/h");
  line("valid", "", "", valid ? "true" : "false", "");
  if (valid) {
    line("v_lim", "", "", Machine(model.EmergencyLimitSpeed), "km/h");
    line("v_lim_service", "", "", Machine(model.ServiceLimitSpeed), "km/h");
    const auto steps = [&](const std::string& name,
                           const std::vector<etcs::TDecelerationStep>& list) {
      for (const etcs::TDecelerationStep& step : list) {
        line(name, Machine(step.From), Machine(step.To), Machine(step.Deceleration), "m/s2");
      }
    };
    steps("emergency_step", model.Emergency);
    steps("service_step", model.Service);
    steps("safe_step", model.Safe);
    line("t_brake_emergency_cm0", "", "", Machine(model.EmergencyTimes.ToStandstill), "s");
    line("t_brake_emergency_cmt", "", "", Machine(model.EmergencyTimes.ToTargetSpeed), "s");
    line("t_brake_service_cm0", "", "", Machine(model.ServiceTimes.ToStandstill), "s");
    line("t_brake_service_cmt", "", "", Machine(model.ServiceTimes.ToTargetSpeed), "s");
    line("t_be", "", "", Machine(model.SafeBuildUpTime), "s");
  }
  line("simulated_distance", "", "", Machine(comparison.SimulatedDistance), "m");
  line("emergency_distance", "", "", Machine(comparison.Emergency.Distance), "m");
  line("safe_distance", "", "", Machine(comparison.Safe.Distance), "m");
  line("emergency_margin", "", "", Machine(comparison.EmergencyMargin), "m");
  line("emergency_margin_percent", "", "", Machine(comparison.EmergencyMarginPercent), "%");
  line("safe_margin", "", "", Machine(comparison.SafeMargin), "m");
  line("safe_margin_percent", "", "", Machine(comparison.SafeMarginPercent), "%");
  return csv;
}

}  // namespace

int EtcsCommand(FieldTable& table, const Request& request, const RunEnvironment& environment) {
  if (!request.plotPath.empty() && !environment.writeChart) {
    throw UsageError("this build of tebus-cli draws no charts");
  }
  RefuseOutputsOverInputs(request);
  const analysis::TEtcsSettings settings = SettingsOf(request.etcs);
  TrackedFields fields(table);
  const std::optional<ReadVehicle> file = PrepareAndCheckFields(fields, request, environment.err);
  const std::optional<TTrackProfile> track = ReadTrack(request, fields);
  TEtcsComparison comparison;
  try {
    comparison = analysis::CompareWithEtcs(table, settings, track ? &*track : nullptr);
  } catch (const analysis::EEtcsLambdaError& error) {
    environment.err << "tebus-cli: " << Escaped(error.message()) << '\n';
    return 1;
  }
  switch (request.format) {
    case ResultFormat::Csv:
      environment.out << CsvText(comparison);
      break;
    case ResultFormat::Json:
      environment.out << JsonText(comparison);
      break;
    default:
      environment.out << analysis::EtcsTableText(comparison);
  }
  environment.out << std::flush;
  if (!request.plotPath.empty()) {
    charts::TVehicleOrigin origin;
    if (file && file->path != "-") {
      origin.fileName = file->path.substr(file->path.rfind('/') + 1);
      origin.asRead = FieldsAreTheFile(table, *file);
    }
    try {
      environment.writeChart(charts::EtcsChart(charts::VehicleName(table, origin), comparison),
                             request.plotPath);
    } catch (const std::runtime_error& failure) {
      throw OutputFileError(failure.what());
    }
  }
  if (comparison.RunError) {
    environment.err << "tebus-cli: " << Escaped(*comparison.RunError) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace tebus::cli
