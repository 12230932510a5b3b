// Arguments nobody should type, through tebus-cli's assignments and its force and trace commands:
// every one ends in results, in the program's own conversion error, or in a usage error that
// shows what was typed, byte for byte.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "core/Assignment.h"
#include "core/FieldTable.h"
#include "core/Quoted.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ErrorMessage.h"

namespace tebus {
namespace {

using V = TVehicleParameters;

std::string NotANumber(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

// A text member takes whatever follows the first '=', exactly as typed.
struct TextAssignment {
  const char* name;
  std::string assignment;
  TFieldId field;
  std::string text;
};

void PrintTo(const TextAssignment& a, std::ostream* os) {
  *os << a.name;
}

class HostileTextAssignment : public ::testing::TestWithParam<TextAssignment> {
 protected:
  DecimalMarkScope comma_{","};
};

TEST_P(HostileTextAssignment, StoresTheTextUnchanged) {
  FieldTable fields;
  ApplyAssignment(fields, ParseAssignment(GetParam().assignment));
  EXPECT_EQ(fields.ReadText(GetParam().field), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Assignments, HostileTextAssignment,
    ::testing::Values(TextAssignment{"Empty", "Mass=", V::Mass, ""},
                      TextAssignment{"SecondEquals", "Mass==80", V::Mass, "=80"},
                      TextAssignment{"Nul",
                                     std::string("Mass=8\0"
                                                 "0",
                                                 8),
                                     V::Mass,
                                     std::string("8\0"
                                                 "0",
                                                 3)},
                      TextAssignment{"PolishLetters", "OwnMass=Zażółć", V::OwnMass, "Zażółć"},
                      TextAssignment{"Emoji", "TestSpeed=🚄", TTestSettings::TestSpeed, "🚄"},
                      TextAssignment{"Blanks", "SpringForce=  2,7  ", V::SpringForce, "  2,7  "}),
    [](const auto& info) { return std::string(info.param.name); });

// Member names and item or flag values that are wrong: a usage error quoting what was typed.
struct BadAssignment {
  const char* name;
  std::string assignment;
  std::string quoted;  // what the message must show between apostrophes
};

void PrintTo(const BadAssignment& a, std::ostream* os) {
  *os << a.name;
}

class WrongAssignment : public ::testing::TestWithParam<BadAssignment> {};

TEST_P(WrongAssignment, IsAnAssignmentErrorQuotingTheText) {
  FieldTable fields;
  const std::string message =
      MessageOf<EAssignmentError>([this] { ParseAssignment(GetParam().assignment); });
  EXPECT_NE(message.find("'" + GetParam().quoted + "'"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Assignments, WrongAssignment,
    ::testing::Values(BadAssignment{"NoMember", "=80", "=80"},
                      BadAssignment{"LowerCaseMember", "mass=80", "mass"},
                      BadAssignment{"NonAsciiMember", "Maß=80", "Maß"},
                      BadAssignment{"IndexBeyondInt", "BearingType=99999999999", "99999999999"},
                      BadAssignment{"IndexWithBlank", "BlockMaterial= 8", " 8"},
                      BadAssignment{"IndexAsDecimal", "BlockMaterial=8,0", "8,0"},
                      BadAssignment{"FlagWithBlank", "RegimeR=1 ", "1 "},
                      BadAssignment{"FlagAsEmoji", "SpeedSweep=✅", "✅"}),
    [](const auto& info) { return std::string(info.param.name); });

// A message shows at most 200 bytes of a value, never half a character, and says it cut it.
TEST(QuotedValue, AtMostTwoHundredBytesOfWholeCharacters) {
  const std::string a199(199, 'a');
  EXPECT_EQ(Quoted(std::string(200, 'a')), "'" + std::string(200, 'a') + "'");
  EXPECT_EQ(Quoted(std::string(201, 'a')), "'" + std::string(200, 'a') + "\u2026'");
  // "ż" is two bytes: at bytes 199 and 200 it would be split, so it goes; at 198 and 199 it stays.
  EXPECT_EQ(Quoted(a199 + "żbbb"), "'" + a199 + "\u2026'");
  EXPECT_EQ(Quoted(std::string(198, 'a') + "żbbb"), "'" + std::string(198, 'a') + "ż\u2026'");
  // A four-byte character from byte 197 on.
  EXPECT_EQ(Quoted(std::string(197, 'a') + "🚄b"), "'" + std::string(197, 'a') + "\u2026'");
  EXPECT_EQ(Quoted(std::string(196, 'a') + "🚄b"), "'" + std::string(196, 'a') + "🚄\u2026'");
}

class HostileCommand : public ::testing::Test {
 protected:
  std::string Force(const std::vector<std::string>& assignments) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::ForceCommand(fields, Request("force", assignments), out, err), 0);
    return out.str();
  }

  static cli::Request Request(const char* command, const std::vector<std::string>& assignments) {
    std::vector<std::string> line = {command};
    line.insert(line.end(), assignments.begin(), assignments.end());
    return cli::ParseCommandLine(line);
  }

  DecimalMarkScope comma_{","};
  FieldTable fields;
};

TEST_F(HostileCommand, ForceShowsZerosForTextsThatAreNoNumber) {
  for (const std::string& value :
       std::vector<std::string>{"😀", "8O", "1,2e4932", "80\u00A0", "\xFF"}) {
    EXPECT_EQ(Force({"Mass=" + value}), "Nacisk 0\nN/Q 0%\nHighlight off\n") << value;
  }
}

TEST_F(HostileCommand, ForceTakesAMegabyteOfBlanksAroundANumber) {
  const std::string blanks(1 << 20, ' ');
  EXPECT_EQ(Force({"Mass=" + blanks + "58" + blanks}), "Nacisk 488,8\nN/Q 85,9%\nHighlight on\n");
}

TEST_F(HostileCommand, TraceEndsWithTheConversionErrorShowingTheTextUnchanged) {
  for (const std::string& text :
       std::vector<std::string>{"Zażółć gęślą jaźń", "🚃🚃🚃", "1e" + std::string(600, '1')}) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::TraceCommand(fields, Request("trace", {"Mass=" + text}), out, err), 1);
    EXPECT_TRUE(out.str().ends_with("Error " + NotANumber(text) + "\n")) << out.str();
  }
}

// A mark of several bytes (the Arabic decimal separator) works through the whole command.
TEST_F(HostileCommand, ForceWithAMultiByteMark) {
  DecimalMarkScope arabic("\u066B");
  EXPECT_EQ(Force({"MaxCylinderPressure=3\u066B8", "RiggingRatio=12", "RiggingEfficiency=0\u066B9",
                   "SpringForce=2\u066B7", "AdjusterForce=2"}),
            "Nacisk 488\u066B8\nN/Q 62\u066B3%\nHighlight off\n");
  EXPECT_EQ(Force({"SpringForce=2,7"}), "Nacisk 0\nN/Q 0%\nHighlight off\n");
}

}  // namespace
}  // namespace tebus
