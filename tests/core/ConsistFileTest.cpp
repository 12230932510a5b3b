// Consist files: the groups of a train front first, its settings, the file's decimal mark, paths
// beside the file, and every bad line refused with its place and reason.

#include "core/ConsistFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/DecimalText.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/TestFolder.h"

namespace tebus {
namespace {

TEST(ConsistFile, ReadsGroupsSettingsAndPathsBesideTheFile) {
  const DecimalMarkScope mark(".");
  const TConsist consist = ParseConsistFile(
      "\xEF\xBB\xBF# a train\r\n"
      "DecimalMark = ,\n"
      "BrakePipeSpeed = 262,5  # m/s\n"
      "TestSpeed = 120,5\n"
      "unbraked 80,5 length 19,5\r"
      "vehicle 412Za-L.txt count 20 length 14,25\n"
      "vehicle \"wagon #2.txt\"\n"
      "vehicle /abs/w.txt count 2\n",
      "trains/c.txt");
  ASSERT_EQ(consist.groups.size(), 4u);
  EXPECT_FALSE(consist.groups[0].braked);
  EXPECT_EQ(consist.groups[0].mass, 80.5f);
  EXPECT_EQ(consist.groups[0].length, 19.5);
  EXPECT_EQ(consist.groups[0].source, "trains/c.txt:5");
  EXPECT_EQ(consist.groups[1].path, "412Za-L.txt");
  EXPECT_EQ(consist.groups[1].resolvedPath, "trains/412Za-L.txt");
  EXPECT_EQ(consist.groups[1].count, 20);
  EXPECT_EQ(consist.groups[1].length, 14.25);
  EXPECT_EQ(consist.groups[2].resolvedPath, "trains/wagon #2.txt");
  EXPECT_EQ(consist.groups[2].length, kDefaultVehicleLength);
  EXPECT_EQ(consist.groups[3].resolvedPath, "/abs/w.txt");
  EXPECT_EQ(consist.brakePipeSpeed, 262.5);
  ASSERT_EQ(consist.settings.size(), 1u);
  EXPECT_EQ(consist.settings[0].text, "120.5");  // rewritten in the mark in force
  EXPECT_EQ(consist.settings[0].source, "trains/c.txt:4");
  EXPECT_EQ(VehicleCount(consist), 24);
  EXPECT_DOUBLE_EQ(TrainLength(consist), 19.5 + 20 * 14.25 + 14 + 2 * 14);
}

TEST(ConsistFile, TakesAnInfinitePipeSpeedAndATrack) {
  const TConsist consist =
      ParseConsistFile("BrakePipeSpeed = inf\nTrack = profile.txt\nvehicle w.txt\n", "d/c.txt");
  EXPECT_TRUE(std::isinf(consist.brakePipeSpeed));
  EXPECT_EQ(consist.trackPath, "profile.txt");
  EXPECT_EQ(consist.resolvedTrackPath, "d/profile.txt");
}

TEST(ConsistFile, RefusesEveryBadLineWithItsPlace) {
  const DecimalMarkScope mark(",");
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"vehicle w.txt\nwagon w.txt\n",
       "c.txt:2: expected vehicle, unbraked or Setting = Value, not 'wagon'"},
      {"vehicle\n", "c.txt:1: vehicle needs the path of a vehicle file"},
      {"vehicle w.txt count 0\n", "c.txt:1: count needs a whole number from 1 up, not '0'"},
      {"vehicle w.txt count 2,5\n", "c.txt:1: count needs a whole number from 1 up, not '2,5'"},
      {"vehicle w.txt count\n", "c.txt:1: count needs a value"},
      {"vehicle w.txt length 14 length 15\n", "c.txt:1: length is given twice"},
      {"vehicle w.txt colour red\n", "c.txt:1: expected count or length, not 'colour'"},
      {"vehicle w.txt\nvehicle w.txt length -3\n",
       "c.txt:2: the length needs a number above 0, not '-3'"},
      {"vehicle w.txt\nunbraked abc\n", "c.txt:2: the mass needs a number above 0, not 'abc'"},
      {"vehicle w.txt\nunbraked 80 count 2\n", "c.txt:2: an unbraked mass takes no count"},
      {"vehicle w.txt\nunbraked 1e300\n",
       "c.txt:2: the mass is beyond the single-precision range: '1e300'"},
      {"vehicle w.txt\nunbraked 1e-60\n",
       "c.txt:2: the mass is beyond the single-precision range: '1e-60'"},
      {"vehicle \"w.txt\n", "c.txt:1: the quoted value has no closing quote"},
      {"BrakePipeSpeed = 0\nvehicle w.txt\n",
       "c.txt:1: BrakePipeSpeed (m/s, or inf) needs a number above 0, not '0'"},
      {"BrakePipeSpeed = 250\nBrakePipeSpeed = 200\n", "c.txt:2: a second BrakePipeSpeed line"},
      {"Gradient = -5\nTrack = t.txt\n", "c.txt:2: Track and Gradient both give the gradient"},
      {"TestSpeed = 80\nTestSpeed = 90\n", "c.txt:2: a second TestSpeed line"},
      {"Mass = 80\n",
       "c.txt:1: unknown setting 'Mass'; the settings are BrakePipeSpeed, TestSpeed, "
       "SpeedSweep, Gradient, Track and DecimalMark"},
      {"DecimalMark = 5\n", "c.txt:1: DecimalMark cannot be '5': a digit cannot be one"},
      {"vehicle w.txt\nve\0hicle\n"s,
       "c.txt:2: a NUL byte, which no text holds; not a consist file"},
      {"\xFF\xFEv\0"s, "c.txt: UTF-16 text; save it as UTF-8"},
      {"unbraked 80\n", "c.txt: no vehicle line: a train needs a brake"},
      {"vehicle w.txt count 300\nvehicle w.txt count 201 length 1\n",
       "c.txt: 501 vehicles; a train of at most 500 is braked"},
      {"vehicle w.txt count 100 length 15,5\n",
       "c.txt: 1550 m of train; a train of at most 1500 m is braked"},
  };
  for (const Case& c : cases) {
    try {
      ParseConsistFile(c.text, "c.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const EConsistFileError& error) {
      EXPECT_EQ(error.message(), c.message) << c.text;
    }
  }
}

TEST(ConsistFile, ItsTextReadsBackToTheSameConsist) {
  const DecimalMarkScope mark(",");
  const TConsist consist = ParseConsistFile(
      "BrakePipeSpeed = inf\nGradient = -2,5\nSpeedSweep = 1\nunbraked 82,5\n"
      "vehicle \"a b.txt\" count 3 length 15,5\nvehicle c.txt length 0,1\n"
      "vehicle \"d=\\\"#\\x01.txt\" length 14,123456789012345678\n",
      "c.txt");
  const TConsist again = ParseConsistFile(ConsistFileText(consist), "c.txt");
  ASSERT_EQ(again.groups.size(), consist.groups.size());
  for (size_t i = 0; i < consist.groups.size(); ++i) {
    EXPECT_EQ(again.groups[i].braked, consist.groups[i].braked);
    EXPECT_EQ(again.groups[i].path, consist.groups[i].path);
    EXPECT_EQ(again.groups[i].count, consist.groups[i].count);
    EXPECT_EQ(again.groups[i].length, consist.groups[i].length);
    EXPECT_EQ(again.groups[i].mass, consist.groups[i].mass);
  }
  EXPECT_TRUE(std::isinf(again.brakePipeSpeed));
  ASSERT_EQ(again.settings.size(), 2u);
  EXPECT_EQ(again.settings[0].text, "-2,5");
  EXPECT_TRUE(again.settings[1].flag);
}

class ConsistOnDisk : public TestFolder {};

TEST_F(ConsistOnDisk, IsReadAsAVehicleFileIsAndResolvesItsPaths) {
  Write("c.txt", "vehicle w.txt\nTrack = t.txt\n");
  const TVehicleFileReadTexts texts{
      .standardInput = {},
      .unreadable = [](const std::string& name) { return "unreadable(" + name + ")"; },
      .oversized = [](const std::string& name) { return "oversized(" + name + ")"; },
      .deviceReason = "device",
      .oversizedReason = "too large",
      .systemReason = [](int error) { return "errno " + std::to_string(error); },
  };
  const TConsist consist = ReadConsistFile(Path("c.txt"), texts);
  EXPECT_EQ(consist.groups[0].resolvedPath, Path("w.txt"));
  EXPECT_EQ(consist.resolvedTrackPath, Path("t.txt"));
  Write("big.txt", std::string(kMaxVehicleFileBytes + 1, '#'));
  try {
    ReadConsistFile(Path("big.txt"), texts);
    ADD_FAILURE();
  } catch (const EVehicleFileError& error) {
    EXPECT_EQ(error.message(), "oversized(" + Path("big.txt") + "): too large");
  }
}

}  // namespace
}  // namespace tebus
