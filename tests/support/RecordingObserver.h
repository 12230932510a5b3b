#pragma once

#include <string>
#include <vector>

#include "core/RunReports.h"
#include "core/TraceObserver.h"

namespace tebus {

// Keeps every report of a run as the line tebus-cli trace prints for it, the results and rows
// besides, and the last value of each report, as a window shows it once the run is over.
class RecordingObserver : public TraceObserver {
 public:
  std::vector<std::string> calls;
  std::vector<TTestResult> results;
  std::vector<std::string> rows;
  std::vector<std::string> statusLines;
  int testMaximum = 0;
  int testProgress = 0;
  int pipe = 0;
  int cylinder = 0;
  std::string intensity;

  void ResetTestProgress(int maximum) override {
    testMaximum = maximum;
    testProgress = 0;
    TraceObserver::ResetTestProgress(maximum);
  }
  void SetTestProgress(int position) override {
    testProgress = position;
    TraceObserver::SetTestProgress(position);
  }
  void ShowStatusLine(const std::string& text) override {
    statusLines.push_back(text);
    TraceObserver::ShowStatusLine(text);
  }
  void ShowGauges(int pipeValue, int cylinderValue) override {
    pipe = pipeValue;
    cylinder = cylinderValue;
    TraceObserver::ShowGauges(pipeValue, cylinderValue);
  }
  void ShowIntensity(const std::string& text) override {
    intensity = text;
    TraceObserver::ShowIntensity(text);
  }
  void AddResult(const TTestResult& result) override { results.push_back(result); }
  void AddResultRow(const std::string& text) override {
    rows.push_back(text);
    TraceObserver::AddResultRow(text);
  }

  // The calls whose text starts with `prefix`, in order.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.starts_with(prefix)) found.push_back(call);
    }
    return found;
  }

 protected:
  void Line(const std::string& line) override { calls.push_back(line); }
};

}  // namespace tebus
