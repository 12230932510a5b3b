#pragma once

// A run's state every so many milliseconds of simulated time, taken through the run's per-step
// probe (which only ever sees copies of the state): tebus-cli's --history and the charts of one
// test, in the window and on the command line, are sampled by it.

#include <functional>
#include <optional>

#include "core/BrakingRun.h"

namespace tebus {

// Keeps, of every test, its start (step 0), every step that falls on a whole multiple of the
// sample period, and its last step; hands each kept state to `sink` in run order. A step lasts
// one millisecond, so the period in milliseconds is a period in steps.
class SampledHistory : public TStepProbe {
 public:
  using Sink = std::function<void(const TStepRecord&)>;
  SampledHistory(long long sampleMilliseconds, Sink sink);

  void Record(const TStepRecord& record) override;
  // The last step of a test is only known as such when the next test starts or the run is
  // over: call this once after the run, also after a run that an error ended.
  void Finish();

 private:
  long long period_;
  Sink sink_;
  std::optional<TStepRecord> unsent_;  // the latest step, if not handed on yet
};

}  // namespace tebus
