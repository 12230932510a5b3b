#include "charts/MeasuredChart.h"

namespace tebus::charts {

ChartData MeasuredOverlayChart(const std::vector<analysis::TMeasuredRecord>& records,
                               const analysis::TMeasuredAnalysis& analysis) {
  ChartData chart;
  chart.kind = ChartKind::Overlay;
  chart.title = analysis::OverlayTitle(analysis);
  for (const analysis::TOverlayCurve& curve : analysis::OverlayCurves(records, analysis)) {
    NamedHistory& history = chart.histories.emplace_back();
    history.name = curve.name;
    history.simulated = curve.simulated;
    for (const analysis::TMeasuredSample& s : curve.points) {
      history.points.push_back({.time = s.time,
                                .speed = s.speed,
                                .distance = s.distance,
                                .pipePressure = s.pipe,
                                .cylinderPressure = s.cylinder});
    }
  }
  return chart;
}

}  // namespace tebus::charts
