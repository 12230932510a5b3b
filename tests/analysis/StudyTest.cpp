// Studies: the same samples on any number of threads, the nominal result without spread, failed
// samples counted, and the one-at-a-time sensitivity.

#include "analysis/Study.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "analysis/Percentiles.h"
#include "core/BrakingRun.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/SameBits.h"

namespace tebus::analysis {
namespace {

using V = TVehicleParameters;

TTestResult NominalResult(FieldTable fields) {
  struct : TRunObserver {
    void AddResult(const TTestResult& r) override { result = r; }
    TTestResult result;
  } observer;
  RunBrakingTest(fields, observer);
  return observer.result;
}

class StudyOfTheStockVehicle : public ::testing::Test {
 protected:
  DecimalMarkScope comma_{","};
  FieldTable vehicle_;
};

TEST_F(StudyOfTheStockVehicle, GivesTheSameSamplesOnOneThreadOrMany) {
  const Study study(vehicle_,
                    {ParseVariation("MaxCylinderPressure=normal:100%:2%"),
                     ParseVariation("RiggingEfficiency=uniform:0,85:0,95")},
                    7);
  const std::vector<TSample> one = study.Run(40, 1);
  const std::vector<TSample> three = study.Run(40, 3);
  ASSERT_EQ(one.size(), 40u);
  ASSERT_EQ(three.size(), 40u);
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].texts, three[i].texts) << "sample " << i;
    EXPECT_TRUE(SameBits(one[i].result, three[i].result)) << "sample " << i;
  }
  EXPECT_NE(one[0].texts, one[1].texts);
}

TEST_F(StudyOfTheStockVehicle, WithoutSpreadEverySampleIsTheNominalRun) {
  const TTestResult nominal = NominalResult(vehicle_);
  const Study study(
      vehicle_,
      {ParseVariation("MaxCylinderPressure=normal:100%:0%"), ParseVariation("Mass=normal:80:0")},
      3);
  const std::vector<TSample> samples = study.Run(5, 2);
  std::vector<double> distances;
  for (const TSample& sample : samples) {
    EXPECT_EQ(sample.texts, (std::vector<std::string>{"3,8", "80"}));
    ASSERT_TRUE(SameBits(sample.result, nominal)) << sample.error;
    ASSERT_TRUE(sample.assessment.has_value());
    EXPECT_TRUE(SameBits(sample.assessment->Result, nominal));
    distances.push_back(sample.result->Distance);
  }
  const TPercentiles percentiles = *PercentilesOf(distances);
  EXPECT_EQ(percentiles.p5, nominal.Distance);
  EXPECT_EQ(percentiles.max, nominal.Distance);
}

TEST_F(StudyOfTheStockVehicle, SampleIsTheRunOfItsTexts) {
  const Study study(vehicle_, {ParseVariation("Mass=uniform:40:120")}, 11);
  const TSample sample = study.RunSample(5);
  FieldTable fields = vehicle_;
  fields.WriteText(V::Mass, sample.texts[0]);
  EXPECT_TRUE(SameBits(sample.result, NominalResult(fields)));
}

TEST_F(StudyOfTheStockVehicle, CountsFailedSamplesByTheirError) {
  // A maximum pressure beyond the single-precision range overflows when the run stores it (about
  // two samples in three here); each failure is counted, none dropped.
  const Study study(vehicle_, {ParseVariation("MaxCylinderPressure=uniform:0:1E39")}, 5);
  const std::vector<TSample> samples = study.Run(20, 2);
  ASSERT_EQ(samples.size(), 20u);
  std::size_t failed = 0;
  for (const auto& [error, count] : FailuresByError(samples)) {
    EXPECT_EQ(error, "Floating point overflow");
    failed += count;
  }
  std::size_t withoutResult = 0;
  for (const TSample& sample : samples) withoutResult += sample.result ? 0 : 1;
  EXPECT_EQ(failed, withoutResult);
  EXPECT_GT(failed, 0u);
  EXPECT_LT(failed, samples.size());
}

TEST_F(StudyOfTheStockVehicle, RelativeVariationOfAFieldThatIsNoNumberIsRefused) {
  vehicle_.WriteText(V::Mass, "abc");
  EXPECT_THROW(Study(vehicle_, {ParseVariation("Mass=normal:100%:3%")}, 1), EConvertError);
}

TEST_F(StudyOfTheStockVehicle, SensitivityBracketsTheNominalRun) {
  const Study study(
      vehicle_,
      {ParseVariation("MaxCylinderPressure=normal:3,8:0,1"), ParseVariation("Mass=uniform:70:90")},
      1);
  const std::vector<TSensitivity> sensitivities = study.Sensitivities();
  ASSERT_EQ(sensitivities.size(), 2u);
  const TTestResult nominal = NominalResult(vehicle_);
  // More pressure stops sooner; more mass later.
  EXPECT_GT(sensitivities[0].low.result->Distance, nominal.Distance);
  EXPECT_LT(sensitivities[0].high.result->Distance, nominal.Distance);
  EXPECT_EQ(sensitivities[1].low.texts, (std::vector<std::string>{"3,8", "71"}));
  EXPECT_EQ(sensitivities[1].high.texts, (std::vector<std::string>{"3,8", "89"}));
}

TEST(ParallelFor, RunsEveryIndexOnceAndPassesTheFirstErrorOn) {
  std::vector<std::atomic<int>> runs(1000);
  EXPECT_EQ(ParallelFor(runs.size(), 4, [&](std::size_t i) { ++runs[i]; }), 1000u);
  for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
  EXPECT_THROW(ParallelFor(100, 2,
                           [](std::size_t i) {
                             if (i == 37) throw std::runtime_error("sample 37");
                           }),
               std::runtime_error);
}

TEST(ParallelFor, StopsWhenCancelled) {
  std::atomic<bool> cancel{false};
  std::atomic<std::size_t> ran{0};
  const std::size_t done = ParallelFor(100000, 2,
                                       [&](std::size_t) {
                                         if (++ran == 10) cancel = true;
                                       },
                                       {{}, &cancel});
  EXPECT_LT(done, 100000u);
  EXPECT_EQ(done, ran.load());
}

}  // namespace
}  // namespace tebus::analysis
