#include "analysis/Study.h"

#include <mutex>

#include "analysis/SampleRandom.h"
#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/DecimalText.h"

namespace tebus::analysis {

namespace {

// Keeps the numbers of the test's result; the other reports have nothing to show here.
class ResultObserver : public TRunObserver {
 public:
  void AddResult(const TTestResult& result) override { result_ = result; }
  bool ShowsSnapshotTexts() const override { return false; }
  const std::optional<TTestResult>& result() const { return result_; }

 private:
  std::optional<TTestResult> result_;
};

constexpr double kLowQuantile = 0.05;
constexpr double kHighQuantile = 0.95;

}  // namespace

std::string SampleText(double value) {
  return FormatGeneral(Ext(value));
}

Study::Study(const FieldTable& vehicle, std::vector<TVariation> variations, std::uint64_t seed)
    : vehicle_(vehicle), variations_(std::move(variations)), seed_(seed) {
  // A study brakes once from the test speed; a series would only multiply its cost.
  vehicle_.WriteFlag(TTestSettings::SpeedSweep, false);
  for (const TVariation& variation : variations_) {
    const std::string nominalText = vehicle_.ReadText(variation.field);
    double nominal = 0;
    if (variation.relative) nominal = static_cast<double>(ParseDecimal(nominalText).value());
    distributions_.push_back(InUnitsOfTheField(variation, nominal));
    nominalTexts_.push_back(nominalText);
  }
}

std::vector<std::string> Study::Draw(std::uint64_t index) const {
  SampleRandom random(seed_, index);
  std::vector<std::string> texts;
  texts.reserve(distributions_.size());
  for (const TAbsoluteDistribution& distribution : distributions_) {
    texts.push_back(SampleText(random.Draw(distribution)));
  }
  return texts;
}

TSample Study::RunWith(const std::vector<std::string>& texts) const {
  TSample sample;
  sample.texts = texts;
  FieldTable fields = vehicle_;
  ResultObserver observer;
  try {
    for (std::size_t i = 0; i < variations_.size(); ++i) {
      fields.WriteText(variations_[i].field, texts[i]);
    }
    TAssessmentCollector collector(ReadAssessedVehicle(fields));
    // The sample's own copy of the fields: nothing else reaches it.
    RunAssessedBrakingTest(fields, observer, collector, {.fieldsFixed = true});
    sample.result = observer.result();
    if (!collector.assessments().empty()) sample.assessment = collector.assessments().back();
  } catch (const Exception& error) {
    sample.error = error.message();
  }
  return sample;
}

TSample Study::RunSample(std::uint64_t index) const {
  return RunWith(Draw(index));
}

std::vector<TSample> Study::Run(std::uint64_t count, unsigned threads,
                                const TParallelProgress& progress) const {
  std::vector<TSample> samples(count);
  std::vector<char> finished(count, 0);
  ParallelFor(
      count, threads,
      [&](std::size_t index) {
        samples[index] = RunSample(index);
        finished[index] = 1;
      },
      progress);
  std::size_t complete = 0;
  while (complete < count && finished[complete]) ++complete;
  samples.resize(complete);
  return samples;
}

std::vector<TSensitivity> Study::Sensitivities() const {
  std::vector<TSensitivity> sensitivities;
  for (std::size_t i = 0; i < variations_.size(); ++i) {
    std::vector<std::string> texts = nominalTexts_;
    TSensitivity sensitivity;
    sensitivity.variation = i;
    texts[i] = SampleText(Quantile(distributions_[i], kLowQuantile));
    sensitivity.low = RunWith(texts);
    texts[i] = SampleText(Quantile(distributions_[i], kHighQuantile));
    sensitivity.high = RunWith(texts);
    sensitivities.push_back(std::move(sensitivity));
  }
  return sensitivities;
}

}  // namespace tebus::analysis
