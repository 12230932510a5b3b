#include "core/SampledHistory.h"

namespace tebus {

SampledHistory::SampledHistory(long long sampleMilliseconds, Sink sink)
    : period_(sampleMilliseconds > 0 ? sampleMilliseconds : 1), sink_(std::move(sink)) {}

void SampledHistory::Record(const TStepRecord& record) {
  if (record.Step == 0) Finish();  // the previous test's last step
  if (record.Step % period_ == 0) {
    sink_(record);
    unsent_.reset();
  } else {
    unsent_ = record;
  }
}

void SampledHistory::Finish() {
  if (!unsent_) return;
  sink_(*unsent_);
  unsent_.reset();
}

}  // namespace tebus
