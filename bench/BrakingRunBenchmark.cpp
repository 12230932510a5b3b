// What a braking test costs per 1 ms time step in the core: the default test through the field
// table as tebus-cli runs it, the 21-test series to 100 km/h (without reports, and with the
// trace tebus-cli prints), the default test with its field values converted once beforehand,
// and the same test with every operation checked as it is done (TFaultCheck::AtEachOperation);
// the series timed both ways in pairs.
// Then the default test with its assessment collected through the step probe, as `tebus-cli run`
// computes it (and a study's sample and a compared vehicle): with its fields held fixed, and
// with the fields a step needs read again after every record, as a run must whose fields a
// listener may change.

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <sstream>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/AssessmentCollector.h"
#include "core/FieldTable.h"
#include "core/TraceObserver.h"

namespace tebus::bench {
namespace {

// The field table with every numeric value converted once, when first read.
class PreconvertedFields : public FieldTable {
 public:
  Ext ReadNumber(TFieldId field) override {
    std::optional<Ext>& value = values_[field.index()];
    if (!value) value = FieldTable::ReadNumber(field);
    return *value;
  }

 private:
  std::array<std::optional<Ext>, kFieldCount> values_;
};

void TimeRunsWithoutReports(benchmark::State& state, TParameterFields& fields,
                            const TRunOptions& options = {}) {
  TRunObserver showsNothing;
  TimeRuns(state, fields, [&] { RunBrakingTest(fields, showsNothing, options); });
}

void DefaultTestThroughFieldTable(benchmark::State& state) {
  FieldTable fields;
  TimeRunsWithoutReports(state, fields);
}

void SeriesTo100KilometresPerHour(benchmark::State& state) {
  FieldTable fields;
  fields.WriteFlag(TTestSettings::SpeedSweep, true);
  TimeRunsWithoutReports(state, fields);
}

// The series as `tebus-cli trace SpeedSweep=1` runs it, its trace written to memory.
void SeriesTracedAsByTebusCli(benchmark::State& state) {
  FieldTable fields;
  fields.WriteFlag(TTestSettings::SpeedSweep, true);
  std::ostringstream out;
  TraceObserver trace(out);
  TimeRuns(state, fields, [&] {
    out.str({});
    RunBrakingTest(fields, trace, {.fieldsFixed = true});
  });
}

void DefaultTestPreconverted(benchmark::State& state) {
  PreconvertedFields fields;
  TimeRunsWithoutReports(state, fields);
}

void DefaultTestCheckedAtEachOperation(benchmark::State& state) {
  FieldTable fields;
  TimeRunsWithoutReports(state, fields, {.faultCheck = TFaultCheck::AtEachOperation});
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The series to 100 km/h computed three ways in each iteration, one right after the other (which
// goes first turns round): deferred with its fields held fixed, as `tebus-cli trace --sweep`
// computes it (two stops at a time); deferred without, one stop after the other; and checked at
// each operation. "ratio" is the median over the iterations of the first way's wall time over the
// checked run's, as paired whole-process timings give it (hyperfine, farm-bench): a change of the
// machine's load between two iterations moves neither run of one against the other;
// "ratio_one_stop_at_a_time" the same for the second way. Beside them, the medians per step.
void SeriesDeferredAgainstCheckedInPairs(benchmark::State& state) {
  SetDecimalMark(",");
  FieldTable fields;
  fields.WriteFlag(TTestSettings::SpeedSweep, true);
  const double steps = static_cast<double>(StepsOf(fields));
  TRunObserver showsNothing;
  const std::array<TRunOptions, 3> ways = {
      TRunOptions{.faultCheck = TFaultCheck::Deferred, .fieldsFixed = true},
      TRunOptions{.faultCheck = TFaultCheck::Deferred},
      TRunOptions{.faultCheck = TFaultCheck::AtEachOperation}};
  std::array<std::vector<double>, 3> perStep;
  std::vector<double> ratios, oneStopRatios;
  std::size_t first = 0;
  for (auto _ : state) {
    std::array<double, 3> times{};
    for (std::size_t i = 0; i < ways.size(); ++i) {
      const std::size_t way = (first + i) % ways.size();
      const auto start = std::chrono::steady_clock::now();
      RunBrakingTest(fields, showsNothing, ways[way]);
      times[way] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    first = (first + 1) % ways.size();
    ratios.push_back(times[0] / times[2]);
    oneStopRatios.push_back(times[1] / times[2]);
    for (std::size_t way = 0; way < ways.size(); ++way) {
      perStep[way].push_back(times[way] / steps * 1e9);
    }
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["ratio_one_stop_at_a_time"] = Median(oneStopRatios);
  state.counters["deferred_ns_per_step"] = Median(perStep[0]);
  state.counters["one_stop_at_a_time_ns_per_step"] = Median(perStep[1]);
  state.counters["checked_ns_per_step"] = Median(perStep[2]);
}

void TimeAssessedRuns(benchmark::State& state, bool fieldsFixed) {
  FieldTable fields;
  TRunObserver showsNothing;
  TimeRuns(state, fields, [&] {
    TAssessmentCollector collector(ReadAssessedVehicle(fields));
    RunAssessedBrakingTest(fields, showsNothing, collector, {.fieldsFixed = fieldsFixed});
    benchmark::DoNotOptimize(collector.assessments().data());
  });
}

void DefaultTestAssessedAsByTebusCliRun(benchmark::State& state) {
  TimeAssessedRuns(state, true);
}

void DefaultTestAssessedReadingFieldsAfterEveryRecord(benchmark::State& state) {
  TimeAssessedRuns(state, false);
}

BENCHMARK(DefaultTestThroughFieldTable)->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesTo100KilometresPerHour)->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesTracedAsByTebusCli)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultTestPreconverted)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultTestCheckedAtEachOperation)->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesDeferredAgainstCheckedInPairs)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultTestAssessedAsByTebusCliRun)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultTestAssessedReadingFieldsAfterEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tebus::bench
