#include "core/RunReports.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

TEST(StatusLine, ShowsTheRunStartState) {
  DecimalMarkScope comma(",");
  EXPECT_EQ(StatusLine({0, 0, 0, 5, 0}), "TEBUS 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00");
  EXPECT_EQ(GaugeValue(5), 500);
  EXPECT_EQ(GaugeValue(0), 0);
}

TEST(StatusLine, ShowsTheSpeedInKilometresPerHour) {
  DecimalMarkScope comma(",");
  const float speed = static_cast<float>(100 / 3.6L);
  EXPECT_EQ(StatusLine({0, speed, 0, 5, 0}),
            "TEBUS 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00");
}

TEST(ResultRow, SeparatesItsFourValuesByTabs) {
  DecimalMarkScope comma(",");
  EXPECT_EQ(ResultRow({0, 0, 0, 0}), "0,00\t0,00\t0,00\t0,00");
  EXPECT_EQ(ResultRow({static_cast<float>(100 / 3.6L), 651.6899f, 37.3537f, 30.5612f}),
            "100,00\t651,69\t37,35\t30,56");
  // Five significant digits: the braking distance of a very fast test loses its decimals.
  EXPECT_EQ(ResultRow({0, 12345.678f, 0, -1.5f}), "0,00\t12346,00\t0,00\t-1,50");
}

// Outputs that programs read ask for their mark; the row takes the shared one.
TEST(ResultTexts, AreTheRowsNumbersWithTheMarkAsked) {
  DecimalMarkScope comma(",");
  const TTestResult result{static_cast<float>(100000 / 3.6L), 127280.5f, 37.3537f, -1.5f};
  using Texts = std::array<std::string, 4>;
  EXPECT_EQ(ResultTexts(result, "."), (Texts{"1E5", "1.2728E5", "37.35", "-1.50"}));
  EXPECT_EQ(ResultTexts(result), (Texts{"1E5", "1,2728E5", "37,35", "-1,50"}));
  EXPECT_EQ(ResultRow(result), "1E5\t1,2728E5\t37,35\t-1,50");
}

TEST(Intensity, IsTheBlockForceOverTheWeightInWholePercent) {
  DecimalMarkScope comma(",");
  // 30.56 kN × 16 blocks over 80 t × 9.81 is 62.3 %.
  EXPECT_EQ(IntensityText(BrakingIntensity(30.56f, 4, 4, 80)), "62%");
  EXPECT_EQ(IntensityText(BrakingIntensity(-1.0f, 4, 4, 80)), "-2%");
  EXPECT_THROW(BrakingIntensity(1.0f, 4, 4, 0), EZeroDivide);
  EXPECT_THROW(BrakingIntensity(0.0f, 4, 4, 0), EInvalidOp);
}

TEST(Progress, TruncatesTowardZeroAndSaturates) {
  EXPECT_EQ(TruncToInt(2.9L), 2);
  EXPECT_EQ(TruncToInt(-2.9L), -2);
  EXPECT_EQ(TruncToInt(1e30L), INT_MAX);
  EXPECT_EQ(TruncToInt(-1e30L), INT_MIN);
  EXPECT_EQ(TestProgressMaximum(static_cast<float>(5 / 3.6L) + 0), 4);  // just below 5 km/h
  EXPECT_EQ(TestProgressPosition(INT_MIN, 1e30f), INT_MIN);
  EXPECT_EQ(TestProgressPosition(100, -0.01f), 100);
  EXPECT_EQ(OverallProgress(static_cast<float>(100 / 3.6L), 100), 100);
  EXPECT_THROW(OverallProgress(0, 0), EInvalidOp);
}

// The elapsed time after n steps, as the run sums it in single precision.
float ElapsedAfter(int steps) {
  float t = 0;
  for (int i = 0; i < steps; ++i) t = static_cast<float>(static_cast<long double>(t) + 0.001f);
  return t;
}

TEST(Cadence, TestProgressHoldsAtSomeHalfSecondsOnly) {
  std::vector<int> due;
  float t = 0;
  for (int step = 1; step <= 9000; ++step) {
    t = static_cast<float>(static_cast<long double>(t) + 0.001f);
    if (TestProgressDue(t)) due.push_back(step);
  }
  EXPECT_EQ(due, (std::vector<int>{1500, 2000, 2500, 9000}));
}

TEST(Cadence, SnapshotsHoldAfterSteps4170And8340ThenNotUntil25022) {
  std::vector<int> due;
  float t = 0;
  for (int step = 1; step <= 25022; ++step) {
    t = static_cast<float>(static_cast<long double>(t) + 0.001f);
    if (SnapshotDue(t)) due.push_back(step);
  }
  EXPECT_EQ(due, (std::vector<int>{4170, 8340, 25022}));
  EXPECT_FALSE(SnapshotDue(ElapsedAfter(0)));
}

// The wider windows take every time either rule holds at: each elapsed time of a stop up to the
// run's bound on its steps (10 000 s), the times nearest the half seconds and the multiples of
// 4.17 s up to 10^6 s, and random times.
TEST(Cadence, ReportMayBeDueWhereverAReportIsDue) {
  long long due = 0;
  const auto check = [&](float t) {
    if (!TestProgressDue(t) && !SnapshotDue(t)) return;
    ++due;
    EXPECT_TRUE(ReportMayBeDue(t)) << t;
  };
  float t = 0;
  for (int step = 1; step <= 10'000'000; ++step) {
    t = static_cast<float>(static_cast<long double>(t) + 0.001f);
    check(t);
  }
  std::mt19937 random(4170);
  std::uniform_real_distribution<double> anyTime(0, 1e6);
  for (int i = 0; i < 200'000; ++i) {
    const double k = std::floor(anyTime(random));
    for (const double mark : {k / 2, k * 4.17}) {
      float near = static_cast<float>(mark);
      for (int ulp = 0; ulp < 4; ++ulp) near = std::nextafter(near, 0.0f);
      for (int ulp = 0; ulp < 8; ++ulp, near = std::nextafter(near, 2e6f)) check(near);
    }
    check(static_cast<float>(anyTime(random)));
  }
  EXPECT_GT(due, 100'000);  // the checks met the rules' windows
  EXPECT_TRUE(ReportMayBeDue(-1.0f));
  EXPECT_TRUE(ReportMayBeDue(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
}  // namespace tebus
