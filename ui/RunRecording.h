#pragma once

// What the window keeps of a run besides its reports: the assessment of each test (through the
// core's collector) and, for a single test, its history for the chart, sampled every 10 ms (the
// core's SampledHistory). Both arrive as copies of the run's state through its step probe, so the
// run computes exactly what it computes without them.

#include <vector>

#include "charts/ChartData.h"
#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/SampledHistory.h"

class TRunRecording : public tebus::TStepProbe {
 public:
  // `series`: the run is a series of tests, whose histories are not kept (a series of 200 tests
  // would hold millions of states; its chart needs the results only).
  TRunRecording(const tebus::TAssessedVehicle& vehicle, bool series);

  void Record(const tebus::TStepRecord& record) override;
  // It keeps what it receives, in its collector and its history.
  bool MayChangeFields() const override { return false; }
  // Puts the last state of the test in the history, also after a failed run.
  void Finish();

  tebus::TAssessmentCollector& collector() { return collector_; }
  const std::vector<tebus::TTestAssessment>& assessments() const {
    return collector_.assessments();
  }
  const std::vector<tebus::charts::TimePoint>& history() const { return history_; }
  bool series() const { return series_; }

 private:
  tebus::TAssessmentCollector collector_;
  bool series_;
  std::vector<tebus::charts::TimePoint> history_;
  tebus::SampledHistory sampled_;  // into history_
};
