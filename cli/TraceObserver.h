#pragma once

#include <ostream>

#include "RunReports.h"

namespace tebus::cli {

// Prints one line per observer call: the operation's name and its arguments, texts verbatim.
class TraceObserver : public TRunObserver {
 public:
  explicit TraceObserver(std::ostream& out) : out_(out) {}

  void BeginRun() override;
  void ResetTestProgress(int maximum) override;
  void ClearResultList() override;
  void SetTestProgress(int position) override;
  void ShowStatusLine(const std::string& text) override;
  void ShowGauges(int pipe, int cylinder) override;
  void ShowIntensity(const std::string& text) override;
  void AddResultRow(const std::string& text) override;
  void SetOverallProgress(int position) override;
  void EndRun() override;

 private:
  std::ostream& out_;
};

}  // namespace tebus::cli
