#include "cli/Progress.h"

namespace tebus::cli {

ProgressLine::ProgressLine(std::ostream& err, bool onTerminal, Clock clock)
    : err_(err), onTerminal_(onTerminal), clock_(std::move(clock)), start_(clock_()) {}

void ProgressLine::Overall(int percent) {
  overall_ = percent;
  Show();
}

void ProgressLine::TestStarted(int maximum) {
  testMaximum_ = maximum;
  testPosition_ = 0;
  Show();
}

void ProgressLine::TestProgress(int position) {
  testPosition_ = position;
  Show();
}

void ProgressLine::Show() {
  if (!onTerminal_ || clock_() - start_ < kQuietTime) return;
  const std::string text = "Ogółem " + std::to_string(overall_) + "%, test od " +
                           std::to_string(testMaximum_) + " km/h, wytracono " +
                           std::to_string(testPosition_) + " km/h";
  if (shown_ && text == shownText_) return;
  // "\r" returns to the line start and "\033[K" wipes what a longer previous line left.
  err_ << '\r' << text << "\033[K" << std::flush;
  shownText_ = text;
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  err_ << "\r\033[K" << std::flush;
  shown_ = false;
}

}  // namespace tebus::cli
