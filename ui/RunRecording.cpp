#include "ui/RunRecording.h"

#include "core/Units.h"

namespace {

// A person reads a chart, not every millisecond: 10 ms gives a few thousand points a test.
constexpr long long kSampleMilliseconds = 10;

tebus::charts::TimePoint PointOf(const tebus::TStepRecord& record) {
  return {record.ElapsedTime, record.Speed * tebus::kKilometresPerHourPerMetrePerSecond,
          record.Distance, record.PipePressure, record.CylinderPressure};
}

}  // namespace

TRunRecording::TRunRecording(const tebus::TAssessedVehicle& vehicle, bool series)
    : collector_(vehicle),
      series_(series),
      sampled_(kSampleMilliseconds,
               [this](const tebus::TStepRecord& record) { history_.push_back(PointOf(record)); }) {}

void TRunRecording::Record(const tebus::TStepRecord& record) {
  collector_.Record(record);
  if (!series_) sampled_.Record(record);
}

void TRunRecording::Finish() {
  sampled_.Finish();
}
