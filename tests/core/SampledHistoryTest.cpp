// Which steps of a run a sampled history keeps: every test's start, its last step and the steps
// on the sample period between.

#include "core/SampledHistory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tebus {
namespace {

TStepRecord StepOfTest(float initialSpeed, long long step) {
  TStepRecord record;
  record.Step = step;
  record.InitialSpeed = initialSpeed;
  record.ElapsedTime = static_cast<float>(step) / 1000;
  return record;
}

// (initial speed, step) of every record a sampler keeps.
using Kept = std::vector<std::pair<float, long long>>;

// Feeds tests of the given step counts through a sampler, as a run would.
Kept Sample(long long period, const std::vector<long long>& testSteps, bool finish = true) {
  Kept kept;
  SampledHistory history(period, [&kept](const TStepRecord& record) {
    kept.emplace_back(record.InitialSpeed, record.Step);
  });
  float initialSpeed = 0;
  for (const long long steps : testSteps) {
    for (long long step = 0; step <= steps; ++step) history.Record(StepOfTest(initialSpeed, step));
    ++initialSpeed;
  }
  if (finish) history.Finish();
  return kept;
}

TEST(SampledHistory, KeepsEveryTestsStartPeriodAndLastStep) {
  // A standstill test (no step), one ending between samples, one ending on a sample.
  EXPECT_EQ(Sample(100, {0, 250, 200}),
            (Kept{{0, 0}, {1, 0}, {1, 100}, {1, 200}, {1, 250}, {2, 0}, {2, 100}, {2, 200}}));
}

TEST(SampledHistory, PeriodOfOneKeepsEveryStep) {
  EXPECT_EQ(Sample(1, {3}), (Kept{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

TEST(SampledHistory, LastStepOfAnAbortedRunComesWithFinish) {
  EXPECT_EQ(Sample(100, {150}, false), (Kept{{0, 0}, {0, 100}}));
  EXPECT_EQ(Sample(100, {150}, true), (Kept{{0, 0}, {0, 100}, {0, 150}}));
}

}  // namespace
}  // namespace tebus
