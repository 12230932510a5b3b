#include "charts/RunChart.h"

#include "core/FieldTable.h"
#include "core/FieldValue.h"
#include "core/Presets.h"
#include "core/RunReports.h"
#include "core/Units.h"

namespace tebus::charts {

namespace {

using V = TVehicleParameters;

// Whether the vehicle's inputs are those the preset writes over the stock vehicle.
bool IsPreset(TParameterFields& inputs, const TVehiclePreset& preset) {
  FieldTable presetFields;
  ApplyVehiclePreset(presetFields, preset);
  for (const TFieldDescription& field : FieldDescriptions()) {
    if (field.role != TFieldRole::VehicleInput) continue;
    if (ReadValue(inputs, field.id) != ReadValue(presetFields, field.id)) return false;
  }
  return true;
}

}  // namespace

std::string VehicleName(TParameterFields& inputs, const TVehicleOrigin& origin) {
  if (!origin.fileName.empty()) {
    return origin.asRead ? origin.fileName : origin.fileName + " (zmieniony)";
  }
  for (const TVehiclePreset* preset : VehiclePresets()) {
    if (IsPreset(inputs, *preset)) return std::string(preset->caption);
  }
  return "Masa " + inputs.ReadText(V::Mass) + " t, N/Q " + inputs.ReadText(V::BrakePercentage);
}

NamedSeries SeriesOf(const std::string& name, const std::vector<TTestAssessment>& tests) {
  NamedSeries series;
  series.name = name;
  for (const TTestAssessment& test : tests) {
    series.tests.push_back(
        {static_cast<double>(InKilometresPerHour(test.Result.InitialSpeed).value()),
         test.Result.Distance, test.Result.ElapsedTime});
  }
  return series;
}

ChartData RunChart(const std::string& vehicle, const std::vector<TTestAssessment>& tests,
                   bool series, std::vector<TimePoint> history) {
  ChartData chart;
  if (series) {
    chart.kind = ChartKind::Series;
    chart.title = "Droga i czas hamowania — " + vehicle;
    chart.series.push_back(SeriesOf(vehicle, tests));
    return chart;
  }
  chart.kind = ChartKind::History;
  const std::string speed = tests.empty() ? "?" : ResultTexts(tests.back().Result)[0];
  chart.title = "Hamowanie od " + speed + " km/h — " + vehicle;
  chart.history = std::move(history);
  return chart;
}

}  // namespace tebus::charts
