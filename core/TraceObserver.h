#pragma once

#include <iosfwd>
#include <string>

#include "core/RunReports.h"

namespace tebus {

// Every report of a run as one line of text: the report's name and its arguments, texts verbatim
// ("ShowGauges 7 366", "AddResultRow 100,00\t651,69\t37,35\t30,56"). tebus-cli trace prints these
// lines and the tests compare them. AddResult makes no line: its numbers are those of the row.
class TraceObserver : public TRunObserver {
 public:
  // Writes each line to `out`, ended by a line feed.
  explicit TraceObserver(std::ostream& out) : out_(&out) {}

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

 protected:
  // For an observer that keeps the lines itself: it overrides Line.
  TraceObserver() = default;
  // One report's line, without the line feed.
  virtual void Line(const std::string& line);

 private:
  std::ostream* out_ = nullptr;
};

}  // namespace tebus
