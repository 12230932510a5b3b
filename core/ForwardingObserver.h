#pragma once

// An observer that passes every report of a run on to another, unchanged and in order, for
// listeners that add something around the reports (an assessment, an interrupt check) without
// changing what the inner observer shows.

#include <string>

#include "core/RunReports.h"

namespace tebus {

class TForwardingObserver : public TRunObserver {
 public:
  explicit TForwardingObserver(TRunObserver& inner) : inner_(inner) {}

  void BeginRun() override {
    Forward([&] { inner_.BeginRun(); });
  }
  void ResetTestProgress(int maximum) override {
    Forward([&] { inner_.ResetTestProgress(maximum); });
  }
  void ClearResultList() override {
    Forward([&] { inner_.ClearResultList(); });
  }
  void SetTestProgress(int position) override {
    Forward([&] { inner_.SetTestProgress(position); });
  }
  void ShowStatusLine(const std::string& text) override {
    Forward([&] { inner_.ShowStatusLine(text); });
  }
  void ShowGauges(int pipe, int cylinder) override {
    Forward([&] { inner_.ShowGauges(pipe, cylinder); });
  }
  void ShowIntensity(const std::string& text) override {
    Forward([&] { inner_.ShowIntensity(text); });
  }
  void AddResult(const TTestResult& result) override {
    Forward([&] { inner_.AddResult(result); });
  }
  void AddResultRow(const std::string& text) override {
    Forward([&] { inner_.AddResultRow(text); });
  }
  void SetOverallProgress(int position) override {
    Forward([&] { inner_.SetOverallProgress(position); });
  }
  void EndRun() override {
    Forward([&] { inner_.EndRun(); });
  }
  bool ShowsSnapshotTexts() const override { return inner_.ShowsSnapshotTexts(); }

 protected:
  // Runs before every report is passed on; an error raised here ends the run like any other.
  virtual void BeforeEachReport() {}
  TRunObserver& inner() { return inner_; }

 private:
  template <class Report>
  void Forward(Report report) {
    BeforeEachReport();
    report();
  }

  TRunObserver& inner_;
};

}  // namespace tebus
