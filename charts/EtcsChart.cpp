#include "charts/EtcsChart.h"

#include "core/Assessment.h"

namespace tebus::charts {

namespace {

NamedStop StopOf(const std::string& name, const std::vector<etcs::TCurvePoint>& points) {
  NamedStop stop{name, {}};
  for (const etcs::TCurvePoint& point : points)
    stop.points.push_back({point.Distance, point.Speed});
  return stop;
}

// "ETCS nagłe: 712,40 m, zapas 55,05 m (8,4 %)"; "nie zatrzymuje się" without a stop.
std::string ModelName(const std::string& name, const std::optional<double>& distance,
                      const std::optional<double>& margin, const std::optional<double>& percent) {
  if (!distance) return name + ": nie zatrzymuje się";
  std::string text = name + ": " + FigureText(distance, 2) + " m";
  if (margin) {
    text += ", zapas " + FigureText(margin, 2) + " m";
    if (percent) text += " (" + FigureText(percent, 1) + " %)";
  }
  return text;
}

}  // namespace

ChartData EtcsChart(const std::string& vehicle, const analysis::TEtcsComparison& comparison) {
  ChartData chart;
  chart.kind = ChartKind::Stops;
  chart.title = "Hamowanie od " + FigureText(comparison.InitialSpeed, 2) + " km/h — ETCS (λ " +
                FigureText(comparison.Lambda, 1) + " %) i symulacja — " + vehicle;
  const std::string simulated =
      comparison.SimulatedDistance
          ? "Symulacja: " + FigureText(comparison.SimulatedDistance, 2) + " m"
          : "Symulacja: " + comparison.RunError.value_or("brak zatrzymania");
  chart.stops.push_back(StopOf(simulated, comparison.Simulated));
  if (!comparison.Model.Invalid.empty()) {
    std::string reasons;
    for (const etcs::TInvalidity invalidity : comparison.Model.Invalid) {
      reasons += (reasons.empty() ? "" : "; ") + analysis::InvalidityText(invalidity);
    }
    chart.title += " — model ETCS nieważny: " + reasons;
    return chart;
  }
  chart.stops.push_back(StopOf(ModelName("ETCS nagłe (A_brake_emergency po T_brake_emergency)",
                                         comparison.Emergency.Distance, comparison.EmergencyMargin,
                                         comparison.EmergencyMarginPercent),
                               comparison.Emergency.Points));
  chart.stops.push_back(
      StopOf(ModelName("ETCS bezpieczne (A_brake_safe po T_be)", comparison.Safe.Distance,
                       comparison.SafeMargin, comparison.SafeMarginPercent),
             comparison.Safe.Points));
  return chart;
}

}  // namespace tebus::charts
