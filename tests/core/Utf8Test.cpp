#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tebus {
namespace {

struct CharacterCase {
  const char* name;
  std::string text;
  size_t wellFormedLength;  // 0: not a well-formed character
  std::string first;        // FirstUtf8Character
};

void PrintTo(const CharacterCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Characters : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Utf8Characters, StartWhereTheirLeadByteSays) {
  EXPECT_EQ(WellFormedUtf8Length(GetParam().text), GetParam().wellFormedLength);
  EXPECT_EQ(FirstUtf8Character(GetParam().text), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Characters,
    ::testing::Values(CharacterCase{"Empty", "", 0, ""}, CharacterCase{"Ascii", "8,5", 1, "8"},
                      CharacterCase{"TwoBytes", "ł0", 2, "ł"},
                      CharacterCase{"ArabicMark", "٫5", 2, "٫"}, CharacterCase{"Euro", "€", 3, "€"},
                      CharacterCase{"FourBytes", "🚃x", 4, "🚃"},
                      // A lead byte alone is taken as a character of its own length, cut where the
                      // text ends; only well-formed characters count as such.
                      CharacterCase{"CutShort", "\xE2\x82", 0, "\xE2\x82"},
                      CharacterCase{"LoneContinuation", "\x80\x80", 0, "\x80"},
                      CharacterCase{"InvalidByte", "\xFFz", 0, "\xFFz"},
                      CharacterCase{"Overlong", "\xC0\xAF", 0, "\xC0\xAF"},
                      CharacterCase{"OverlongThree", "\xE0\x80\xAF", 0, "\xE0\x80\xAF"},
                      CharacterCase{"Surrogate", "\xED\xA0\x80", 0, "\xED\xA0\x80"},
                      CharacterCase{"BeyondUnicode", "\xF4\x90\x80\x80", 0, "\xF4\x90\x80\x80"},
                      CharacterCase{"ContinuationMissing", "\xC5z", 0, "\xC5z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Width, CountsTheCharactersATerminalShows) {
  EXPECT_EQ(Utf8Width("Prędkość [km/h]"), 15u);
  EXPECT_EQ(Utf8Width(""), 0u);
  EXPECT_EQ(Utf8Width("\xFF"), 1u);
}

}  // namespace
}  // namespace tebus
