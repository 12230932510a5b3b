// A recorded stop evaluated: stops of known figures made by hand, the corrections with numbers
// worked out on paper, the series' flag, and the stops that cannot be evaluated.

#include "analysis/MeasuredStop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ErrorMessage.h"

namespace tebus::analysis {
namespace {

// A stop at a constant deceleration `a` (m/s²) from `v0` (km/h), sampled every `step` s from
// `lead` s before the start on; the pipe falls at 5 bar/s from 5 bar at the start, the cylinder
// rises at 1 bar/s from `delay` s after it up to 4 bar.
TMeasuredRecord UniformStop(double v0, double a, double step, double lead, double delay,
                            bool withDistance = true, bool withPressures = true) {
  TMeasuredRecord record;
  record.name = "r.csv";
  record.recorded = {true, true, withDistance, withPressures, withPressures};
  const double v = v0 / 3.6;
  const double stop = v / a;
  long long line = 2;
  const auto count = static_cast<long long>(std::llround((lead + stop + 1) / step));
  for (long long i = 0; i <= count; ++i) {
    const double t = static_cast<double>(i - std::llround(lead / step)) * step;
    const double braking = std::clamp(t, 0.0, stop);
    const double lead = std::min(t, 0.0);
    TMeasuredSample sample;
    sample.time = t;
    sample.speed = std::max(0.0, v - a * braking) * 3.6;
    sample.distance = v * lead + v * braking - a * braking * braking / 2;
    sample.pipe = std::max(0.0, 5 - 5 * std::max(0.0, t));
    sample.cylinder = std::clamp(t - delay, 0.0, 4.0);
    record.samples.push_back(sample);
    record.lines.push_back(line++);
  }
  return record;
}

TEST(MeasuredStop, UniformStopsGiveTheirFigures) {
  struct Case {
    const char* what;
    TMeasuredRecord record;
    TEvaluationOptions options;
    double start, v0, distance, time;
    bool integrated;
  };
  const std::vector<Case> cases = {
      {"from the pipe's fall, 10 ms", UniformStop(36, 1, 0.01, 1, 0.5), {}, 0, 36, 50, 10, false},
      {"from the pipe's fall, 50 ms",
       UniformStop(72, 0.8, 0.05, 2, 0.5),
       {},
       0,
       72,
       250,
       25,
       false},
      {"the speed integrated", UniformStop(36, 1, 0.01, 1, 0.5, false), {}, 0, 36, 50, 10, true},
      {"no pipe: the first sample",
       UniformStop(36, 1, 0.01, 0, 0.5, true, false),
       {},
       0,
       36,
       50,
       10,
       false},
      {"--start",
       UniformStop(36, 1, 0.01, 1, 0.5),
       {.start = 0.0, .nominalSpeed = {}, .gradient = {}},
       0,
       36,
       50,
       10,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TStopEvaluation stop = EvaluateStop(c.record, c.options);
    EXPECT_NEAR(stop.startTime, c.start, 1e-6);
    EXPECT_NEAR(stop.initialSpeed, c.v0, 1e-6);
    EXPECT_NEAR(stop.distance, c.distance, 0.01);
    EXPECT_NEAR(stop.time, c.time, 0.01);
    EXPECT_EQ(stop.distanceIntegrated, c.integrated);
    EXPECT_TRUE(stop.stopped);
    EXPECT_NEAR(*stop.meanDeceleration, std::pow(c.v0 / 3.6, 2) / (2 * c.distance), 1e-3);
  }
  // ta from the cylinder's rise, tf to 95 % of 4 bar at 1 bar/s: 3,8 s; te = 0,5 + 1,9.
  const TStopEvaluation stop = EvaluateStop(UniformStop(36, 1, 0.01, 1, 0.5), {});
  EXPECT_NEAR(*stop.delay, 0.5, 0.001);
  EXPECT_NEAR(*stop.fillingTime, 3.8, 0.001);
  EXPECT_NEAR(*stop.responseTime, 2.4, 0.001);
  // ae = v0² / (2 (s − v0·te)) = 100 / (2 (50 − 24)).
  EXPECT_NEAR(*stop.deceleration, 100.0 / 52, 0.001);
}

// s_n = v_n·te + (s − v·te)·(v_n / v)²: 20 m/s, te 2 s, 240 m to 10 m/s: 20 + 200 / 4.
TEST(MeasuredStop, NominalAndLevelCorrections) {
  EXPECT_NEAR(NominalDistance(240, 72, 2, 36), 70, 1e-9);
  EXPECT_NEAR(NominalDistance(240, 72, 2, 72), 240, 1e-9);
  TEvaluationOptions options;
  options.nominalSpeed = 40;
  const TStopEvaluation corrected = EvaluateStop(UniformStop(36, 1, 0.01, 1, 0.5), options);
  EXPECT_NEAR(*corrected.correctedDistance,
              NominalDistance(corrected.distance, 36, *corrected.responseTime, 40), 1e-9);
  // Uphill the level stop is longer: ae less g·i/1000.
  options = {};
  options.gradient = 10;
  const TStopEvaluation level = EvaluateStop(UniformStop(36, 1, 0.01, 1, 0.5), options);
  const double ae = *level.deceleration - 9.81 * 0.01;
  EXPECT_NEAR(*level.levelDistance, 10 * 2.4 + 100 / (2 * ae), 1e-6);
  EXPECT_EQ(level.correctedDistance, level.levelDistance);
}

TEST(MeasuredStop, SeriesFlagsAStopFarFromTheMean) {
  std::vector<TStopEvaluation> stops(4);
  const double distances[] = {400, 410, 390, 520};
  for (int i = 0; i < 4; ++i) stops[i].correctedDistance = distances[i];
  const std::optional<TSeriesSummary> series = SeriesOf(stops);
  ASSERT_TRUE(series);
  EXPECT_DOUBLE_EQ(series->mean, 430);
  EXPECT_NEAR(series->spread, std::sqrt((900 + 400 + 1600 + 8100) / 3.0), 1e-9);
  // 520 is 20,9 % above 430; 390 is 9,3 % below.
  EXPECT_EQ(
      (std::vector<bool>{stops[0].outlier, stops[1].outlier, stops[2].outlier, stops[3].outlier}),
      (std::vector<bool>{false, false, false, true}));
}

TEST(MeasuredStop, RefusesWhatItCannotEvaluate) {
  TMeasuredRecord standing = UniformStop(36, 1, 0.01, 1, 0.5);
  for (TMeasuredSample& sample : standing.samples) sample.speed = 0.2;
  EXPECT_EQ(MessageOf<ERecordError>([&] { EvaluateStop(standing, {}); }),
            "r.csv:102: the vehicle does not move at the braking start (0.2 km/h)");
  EXPECT_EQ(MessageOf<ERecordError>([&] {
              EvaluateStop(UniformStop(36, 1, 0.01, 1, 0.5),
                           {.start = 99.0, .nominalSpeed = {}, .gradient = {}});
            }),
            "r.csv: --start 99 s lies outside the record (-1 to 11 s)");
  // A record that ends before standstill is evaluated to its end, and says so.
  TMeasuredRecord cut = UniformStop(36, 1, 0.01, 1, 0.5);
  cut.samples.resize(cut.samples.size() / 2);
  cut.lines.resize(cut.samples.size());
  EXPECT_FALSE(EvaluateStop(cut, {}).stopped);
}

// A ramp from a level, sampled coarsely, is traced back to where it left the level.
TEST(MeasuredStop, RiseOnsetTracesARampBack) {
  const std::vector<double> times = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  const std::vector<double> ramp = {2, 2, 2, 2.3, 2.8, 3.3, 3.8};  // leaves 2 at 0,24 s
  EXPECT_NEAR(*RiseOnset(times, ramp, 0, 2, +1, 0.1, 1, 0), 0.24, 1e-9);
  EXPECT_FALSE(RiseOnset(times, ramp, 0, 2, -1, 0.1, 1, 0));
}

}  // namespace
}  // namespace tebus::analysis
