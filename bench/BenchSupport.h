#pragma once

// What the benchmarks share: counting a run's steps, and timing repeated runs per run and per
// 1 ms time step.

#include <benchmark/benchmark.h>

#include <functional>

#include "core/BrakingRun.h"
#include "core/DecimalText.h"

namespace tebus::bench {

class StepCounter : public TStepProbe {
 public:
  long long steps = 0;
  void Record(const TStepRecord& record) override { steps += record.Step > 0; }
};

// The steps of one run of `fields`, counted by a probe in a run outside the timing, so that the
// measured runs carry no probe.
inline long long StepsOf(TParameterFields& fields) {
  TRunObserver showsNothing;
  StepCounter counter;
  RunBrakingTest(fields, showsNothing, {.probe = &counter});
  return counter.steps;
}

// Times `run` (one whole run of `fields` each time) and reports the steps of a run and the time
// per step ("per_step", shown in ns).
inline void TimeRuns(benchmark::State& state, TParameterFields& fields,
                     const std::function<void()>& run) {
  SetDecimalMark(",");
  const long long steps = StepsOf(fields);
  for (auto _ : state) run();
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

}  // namespace tebus::bench
