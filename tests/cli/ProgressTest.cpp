// The progress line of long runs: only on a terminal, only after the first second.

#include "cli/Progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tebus::cli {
namespace {

using namespace std::chrono_literals;

class ProgressLineTest : public ::testing::Test {
 protected:
  ProgressLine Line(bool onTerminal) {
    return ProgressLine(err_, onTerminal, [this] { return now_; });
  }
  std::ostringstream err_;
  std::chrono::steady_clock::time_point now_{};
};

TEST_F(ProgressLineTest, QuietDuringTheFirstSecond) {
  ProgressLine line = Line(true);
  now_ += 999ms;
  line.TestStarted(100);
  line.Overall(50);
  line.Clear();
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ProgressLineTest, ShowsOverallAndTestProgressOnOneLineThenWipesIt) {
  ProgressLine line = Line(true);
  now_ += 1500ms;
  line.Overall(45);
  line.TestStarted(50);
  line.TestProgress(12);
  line.TestProgress(12);  // nothing new to show
  line.Clear();
  EXPECT_EQ(err_.str(),
            "\rOgółem 45%, test od 0 km/h, wytracono 0 km/h\033[K"
            "\rOgółem 45%, test od 50 km/h, wytracono 0 km/h\033[K"
            "\rOgółem 45%, test od 50 km/h, wytracono 12 km/h\033[K"
            "\r\033[K");
}

TEST_F(ProgressLineTest, NeverWhenStandardErrorIsNoTerminal) {
  ProgressLine line = Line(false);
  now_ += 60s;
  line.Overall(45);
  line.TestProgress(12);
  line.Clear();
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
}  // namespace tebus::cli
