// Track files: the segments a file gives, where the vehicle finds them, and the lines refused
// with their number.

#include "core/TrackProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ErrorMessage.h"

namespace tebus {
namespace {

std::vector<float> Starts(const TTrackProfile& track) {
  std::vector<float> starts;
  for (const TTrackSegment& segment : track.segments()) starts.push_back(segment.start);
  return starts;
}

std::vector<float> Gradients(const TTrackProfile& track) {
  std::vector<float> gradients;
  for (const TTrackSegment& segment : track.segments()) gradients.push_back(segment.gradient);
  return gradients;
}

TEST(TrackFile, GivesItsSegmentsLevelBeforeTheFirst) {
  DecimalMarkScope comma(",");
  const TTrackProfile track = ParseTrackFile(
      "\xEF\xBB\xBF# from the signal\r\n"
      "  50\t-12,5   # the descent\r\n"
      "\n"
      "120,25 0\n"
      "400 3e1",
      "t.txt");
  EXPECT_EQ(Starts(track), (std::vector<float>{0, 50, 120.25f, 400}));
  EXPECT_EQ(Gradients(track), (std::vector<float>{0, -12.5f, 0, 30}));
  EXPECT_EQ(track.segments()[1].text, "-12,5");
  EXPECT_FALSE(track.level());
  EXPECT_TRUE(ParseTrackFile("0 0\n10 -0\n", "t.txt").level());
  // The lines themselves, as written, without the level segment put before them.
  const std::vector<TTrackSegment> lines = ParseTrackLines("50 -12,5\n120,25 0\n", "t.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].distanceText + " " + lines[0].text, "50 -12,5");
  EXPECT_EQ(lines[1].distanceText + " " + lines[1].text, "120,25 0");
}

// The position follows the vehicle forward and, if it must, back.
TEST(TrackFile, PositionFindsTheSegmentUnderTheVehicle) {
  DecimalMarkScope comma(",");
  const TTrackProfile track = ParseTrackFile("0 -5\n100 -20\n200 10\n", "t.txt");
  TTrackProfile::Position position(track);
  const std::vector<std::pair<float, float>> path = {
      {0, -5}, {99.99f, -5}, {100, -20}, {450, 10}, {150, -20}, {0, -5}, {200, 10}};
  for (const auto& [distance, gradient] : path) {
    EXPECT_EQ(position.GradientAt(distance), gradient) << distance;
  }
  // From the second segment on, nothing ahead is steeper downhill; at 200 m the gradient rises.
  position.GradientAt(0);
  EXPECT_FALSE(position.SteepestFromHere());
  position.GradientAt(100);
  EXPECT_FALSE(position.SteepestFromHere());
  position.GradientAt(250);
  EXPECT_TRUE(position.SteepestFromHere());
}

struct BadTrack {
  const char* name;
  std::string content;
  std::string message;
  std::string windowMessage;  // the same in the window's words
};

void PrintTo(const BadTrack& c, std::ostream* os) {
  *os << c.name;
}

class BadTrackFile : public ::testing::TestWithParam<BadTrack> {};

TEST_P(BadTrackFile, IsRefusedNamingItsLine) {
  DecimalMarkScope comma(",");
  try {
    ParseTrackFile(GetParam().content, "t.txt");
    ADD_FAILURE() << "no error";
  } catch (const ETrackFileError& error) {
    EXPECT_EQ(error.message(), GetParam().message);
    EXPECT_EQ(error.windowMessage(), GetParam().windowMessage);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTrackFile,
    ::testing::Values(
        BadTrack{"Empty", "# nothing\n\n",
                 "t.txt: no line DISTANCE_M GRADIENT_PERMILLE; not a track file",
                 "t.txt: żadnego wiersza z odległością i pochyleniem; to nie jest plik trasy"},
        BadTrack{"OneNumber", "0 -5\n100\n",
                 "t.txt:2: expected DISTANCE_M GRADIENT_PERMILLE, not '100'",
                 "t.txt:2: oczekiwano dwóch liczb, odległości [m] i pochylenia [‰], a nie „100”"},
        BadTrack{"ThreeNumbers", "0 -5 7 # x\n",
                 "t.txt:1: expected DISTANCE_M GRADIENT_PERMILLE, not '0 -5 7'",
                 "t.txt:1: oczekiwano dwóch liczb, odległości [m] i pochylenia [‰], a nie "
                 "„0 -5 7”"},
        BadTrack{"OtherMark", "0 -5\n100,5 -2.5\n", "t.txt:2: the gradient '-2.5' is not a number",
                 "t.txt:2: pochylenie „-2.5” nie jest liczbą"},
        BadTrack{"NegativeDistance", "-1 -5\n", "t.txt:1: the distance '-1' is negative",
                 "t.txt:1: odległość „-1” jest ujemna"},
        BadTrack{"DistanceNotGrowing", "0 -5\n100 -2\n100 3\n",
                 "t.txt:3: the distance '100' is not beyond the one of the line before; the "
                 "distances must grow",
                 "t.txt:3: odległość „100” nie jest większa niż w wierszu wyżej; odległości muszą "
                 "rosnąć"},
        BadTrack{"BeyondSingle", "0 1e39\n",
                 "t.txt:1: the gradient '1e39' is beyond the single-precision range",
                 "t.txt:1: pochylenie „1e39” wykracza poza zakres liczb pojedynczej precyzji"},
        BadTrack{"Nul", std::string("0 -5\n1\0 2\n", 10),
                 "t.txt:2: a NUL byte, which no text holds; not a track file",
                 "t.txt:2: bajt NUL, którego nie ma w żadnym tekście; to nie jest plik trasy"},
        BadTrack{"Utf16",
                 "\xFF\xFE"
                 "0\0 \0"
                 "5\0",
                 "t.txt: UTF-16 text; save it as UTF-8",
                 "t.txt: UTF-16 zamiast UTF-8; zapisz plik jako UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file is read as a vehicle file is: a folder, a device and a missing file are refused with
// the words the caller gives.
TEST(TrackFile, FileThatIsNoTrackIsRefusedWithTheCallersWords) {
  const TVehicleFileReadTexts texts{
      .standardInput = {},
      .unreadable = [](const std::string& name) { return "no track " + name; },
      .oversized = [](const std::string& name) { return name; },
      .deviceReason = "a device",
      .oversizedReason = "too large",
      .systemReason = [](int) { return std::string("system"); },
  };
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadTrackFile("/dev/zero", texts); }),
            "no track /dev/zero: a device");
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadTrackFile("/", texts); }), "no track /: system");
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadTrackFile("/no/such/track.txt", texts); }),
            "no track /no/such/track.txt: system");
}

}  // namespace
}  // namespace tebus
