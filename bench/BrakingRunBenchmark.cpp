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
    RunBrakingTest(fields, trace);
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

// The series to 100 km/h computed both ways in each iteration, one right after the other (which
// goes first alternates): deferred, and checked at each operation. "ratio" is the median over the
// pairs of the deferred run's wall time over the checked run's, as paired whole-process timings
// give it (hyperfine, farm-bench): a change of the machine's load between two pairs moves
// neither run of a pair against the other. Beside it, the medians per step of either way.
void SeriesDeferredAgainstCheckedInPairs(benchmark::State& state) {
  SetDecimalMark(",");
  FieldTable fields;
  fields.WriteFlag(TTestSettings::SpeedSweep, true);
  const double steps = static_cast<double>(StepsOf(fields));
  TRunObserver showsNothing;
  const auto wallTime = [&](TFaultCheck check) {
    const auto start = std::chrono::steady_clock::now();
    RunBrakingTest(fields, showsNothing, {.faultCheck = check});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios, deferred, checked;
  bool checkedFirst = false;
  for (auto _ : state) {
    double deferredTime = 0, checkedTime = 0;
    if (checkedFirst) {
      checkedTime = wallTime(TFaultCheck::AtEachOperation);
      deferredTime = wallTime(TFaultCheck::Deferred);
    } else {
      deferredTime = wallTime(TFaultCheck::Deferred);
      checkedTime = wallTime(TFaultCheck::AtEachOperation);
    }
    checkedFirst = !checkedFirst;
    ratios.push_back(deferredTime / checkedTime);
    deferred.push_back(deferredTime / steps * 1e9);
    checked.push_back(checkedTime / steps * 1e9);
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["deferred_ns_per_step"] = Median(deferred);
  state.counters["checked_ns_per_step"] = Median(checked);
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
