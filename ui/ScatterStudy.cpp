#include "ui/ScatterStudy.h"

#include "analysis/ParallelFor.h"
#include "analysis/Variation.h"

std::vector<std::string> ScatterVariationTexts(const TScatterSettings& settings) {
  const auto normal = [](const char* member, double percent) {
    return std::string(member) + "=normal:100%:" + tebus::analysis::SampleText(percent) + "%";
  };
  return {normal("MaxCylinderPressure", settings.pressurePercent),
          normal("RiggingEfficiency", settings.efficiencyPercent),
          normal("Mass", settings.massPercent)};
}

TScatterOutcome RunScatterStudy(const tebus::FieldTable& vehicle, const TScatterSettings& settings,
                                const std::function<void(std::size_t done)>& report,
                                const std::atomic<bool>* cancel) {
  std::vector<tebus::analysis::TVariation> variations;
  for (const std::string& text : ScatterVariationTexts(settings)) {
    variations.push_back(tebus::analysis::ParseVariation(text));
  }
  const tebus::analysis::Study study(vehicle, variations, settings.seed);
  TScatterOutcome outcome;
  outcome.samples = study.Run(settings.samples, tebus::analysis::DefaultThreadCount(),
                              {.report = report, .cancel = cancel});
  std::vector<double> distances;
  for (const tebus::analysis::TSample& sample : outcome.samples) {
    if (sample.result) {
      distances.push_back(sample.result->Distance);
    } else {
      ++outcome.failed;
    }
  }
  outcome.distance = tebus::analysis::PercentilesOf(distances);
  return outcome;
}

tebus::charts::ChartData ScatterHistogram(const TScatterOutcome& outcome,
                                          const TScatterSettings& settings,
                                          const std::string& testSpeed) {
  tebus::charts::ChartData chart;
  chart.kind = tebus::charts::ChartKind::Histogram;
  chart.title = "Rozrzut drogi hamowania od " + testSpeed + " km/h — " +
                std::to_string(outcome.samples.size()) + " próbek, ziarno " +
                std::to_string(settings.seed);
  chart.histogram.quantity = "Droga hamowania [m]";
  for (const tebus::analysis::TSample& sample : outcome.samples) {
    if (sample.result) chart.histogram.values.push_back(sample.result->Distance);
  }
  return chart;
}
