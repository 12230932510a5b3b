#pragma once

// A progress line on standard error for runs long enough to make a person wonder: a series up
// to a high speed, or a heavy vehicle's long test. It appears only on a terminal and only after
// the first second, so scripts and quick runs never see it.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace tebus::cli {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::seconds kQuietTime{1};

  // `onTerminal`: whether `err` is a terminal; nothing is ever written when it is not.
  ProgressLine(std::ostream& err, bool onTerminal, Clock clock = std::chrono::steady_clock::now);

  // The share of the series done, in percent, after a test's row.
  void Overall(int percent);
  // A new test from `maximum` km/h starts, or its speed has fallen by `position` km/h.
  void TestStarted(int maximum);
  void TestProgress(int position);
  // Wipes the line, if one was shown, so that what follows starts on a clean line.
  void Clear();

 private:
  void Show();

  std::ostream& err_;
  bool onTerminal_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  int overall_ = 0;
  int testMaximum_ = 0;
  int testPosition_ = 0;
  bool shown_ = false;
  std::string shownText_;
};

}  // namespace tebus::cli
