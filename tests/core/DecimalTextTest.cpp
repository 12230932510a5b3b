#include "core/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ErrorMessage.h"

namespace tebus {
namespace {

struct ParseCase {
  const char* text;
  long double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << "'" << c.text << "'";
}

class ParseDecimalWithComma : public ::testing::TestWithParam<ParseCase> {
 protected:
  DecimalMarkScope comma_{","};
};

TEST_P(ParseDecimalWithComma, GivesTheValue) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseDecimal(c.text).value(), c.value) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDecimalWithComma,
    ::testing::Values(ParseCase{"80", 80}, ParseCase{"3,8", 38.0L / 10}, ParseCase{"12,00", 12},
                      ParseCase{"0,9", 9.0L / 10}, ParseCase{",", 0}, ParseCase{",5", 0.5L},
                      ParseCase{"5,", 5}, ParseCase{"  -2,5  ", -2.5L}, ParseCase{"+7", 7},
                      ParseCase{"1e", 1}, ParseCase{",e", 0}, ParseCase{"1E+", 1},
                      ParseCase{"1e3", 1000}, ParseCase{"2,5e-1", 0.25L}, ParseCase{"1e-4951", 0},
                      ParseCase{"0e999", 0},
                      ParseCase{"1234567890123456789", 1234567890123456789.0L},
                      ParseCase{"1e27", 1e27L}, ParseCase{"1e-27", 1e-27L},
                      ParseCase{"0,000000000000000000000000000000000000001", 1e-39L}));

TEST(ParseDecimal, KeepsTheSignOfZero) {
  DecimalMarkScope comma(",");
  const long double zero = ParseDecimal("-0").value();
  EXPECT_EQ(zero, 0);
  EXPECT_TRUE(std::signbit(zero));
  EXPECT_EQ(FormatFixed(zero, {.precision = 5, .digits = 2}), "0,00");
}

TEST(ParseDecimal, ThreeEightIsThirtyEightDividedByTen) {
  DecimalMarkScope comma(",");
  // Correctly rounded in extended precision, which the double 3.8 is not.
  EXPECT_EQ(ParseDecimal("3,8").value(), 38.0L / 10.0L);
  EXPECT_NE(ParseDecimal("3,8").value(), static_cast<long double>(3.8));
}

class ParseDecimalRejects : public ::testing::TestWithParam<const char*> {
 protected:
  DecimalMarkScope comma_{","};
};

TEST_P(ParseDecimalRejects, NamingTheWholeText) {
  const std::string text = GetParam();
  EXPECT_EQ(MessageOf<EConvertError>([&text] { ParseDecimal(text); }),
            "'" + text + "' is not a valid floating point value");
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseDecimalRejects,
                         ::testing::Values("", "   ", "-", "+", "3.8", "1 000", "1,2,3", "- 5",
                                           "5 5", "\t5", "5\t", "abc", "5x", "e5", "1e5e",
                                           "1e1000000", "1e4933", "-1e5000", "1,5 %", "16\""));

TEST(ParseDecimal, FullStopMarkRejectsTheStockCommaTexts) {
  DecimalMarkScope fullStop(".");
  EXPECT_EQ(ParseDecimal("3.8").value(), 38.0L / 10);
  EXPECT_THROW(ParseDecimal("3,8"), EConvertError);
  EXPECT_THROW(ParseDecimal("12,00"), EConvertError);
}

TEST(ParseDecimal, StopsReadingExponentDigitsAtFiveHundred) {
  DecimalMarkScope comma(",");
  // 499 and 500 are read whole; the digit after 500 is left over and makes the text invalid.
  // Powers beyond 27 are applied in several roundings, so only the leading digits are exact.
  EXPECT_NEAR(ParseDecimal("1e-499").value() / 1e-499L, 1, 1e-17L);
  EXPECT_NEAR(ParseDecimal("1e-0000500").value() / 1e-500L, 1, 1e-17L);
  EXPECT_NEAR(ParseDecimal("1e4932").value() / 1e4932L, 1, 1e-17L);
  EXPECT_THROW(ParseDecimal("1e5000"), EConvertError);
  EXPECT_THROW(ParseDecimal("1e-5000"), EConvertError);
}

TEST(ParseDecimal, MultiByteMarkIsOneCharacter) {
  DecimalMarkScope momayyez("\u066B");
  EXPECT_EQ(ParseDecimal("2\u066B5").value(), 2.5L);
  EXPECT_THROW(ParseDecimal("2,5"), EConvertError);
}

struct FormatCase {
  long double value;
  std::optional<TNumberFormat> format;  // kGeneral: FormatGeneral
  const char* text;
};

constexpr std::nullopt_t kGeneral = std::nullopt;

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << static_cast<double>(c.value) << " -> " << c.text;
}

class FormatWithComma : public ::testing::TestWithParam<FormatCase> {
 protected:
  DecimalMarkScope comma_{","};
};

TEST_P(FormatWithComma, GivesTheText) {
  const FormatCase& c = GetParam();
  const std::string text = c.format ? FormatFixed(c.value, *c.format) : FormatGeneral(c.value);
  EXPECT_EQ(text, c.text) << "value " << static_cast<double>(c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Fixed, FormatWithComma,
    ::testing::Values(FormatCase{0, TNumberFormat{.precision = 5, .digits = 2}, "0,00"},
                      FormatCase{0.125L, TNumberFormat{.precision = 5, .digits = 2}, "0,13"},
                      FormatCase{-0.125L, TNumberFormat{.precision = 5, .digits = 2}, "-0,13"},
                      FormatCase{2.5L, TNumberFormat{.precision = 4, .digits = 0}, "3"},
                      FormatCase{-0.4L, TNumberFormat{.precision = 4, .digits = 0}, "0"},
                      FormatCase{-0.5L, TNumberFormat{.precision = 4, .digits = 0}, "-1"},
                      FormatCase{-0.004L, TNumberFormat{.precision = 5, .digits = 2}, "0,00"},
                      FormatCase{-0.006L, TNumberFormat{.precision = 5, .digits = 2}, "-0,01"},
                      FormatCase{0.05L, TNumberFormat{.precision = 5, .digits = 2}, "0,05"},
                      FormatCase{99.5L, TNumberFormat{.precision = 4, .digits = 0}, "100"},
                      FormatCase{488.81088L, TNumberFormat{.precision = 5, .digits = 1}, "488,8"},
                      FormatCase{12345.6L, TNumberFormat{.precision = 4, .digits = 2}, "1,235E4"},
                      FormatCase{9999.96L, TNumberFormat{.precision = 4, .digits = 2}, "1E4"},
                      FormatCase{9999.5L, TNumberFormat{.precision = 4, .digits = 2}, "1E4"},
                      FormatCase{1234.5L, TNumberFormat{.precision = 4, .digits = 2}, "1235,00"},
                      FormatCase{123.456L, TNumberFormat{.precision = 4, .digits = 2}, "123,50"},
                      FormatCase{1234.5678L, TNumberFormat{.precision = 5, .digits = 2}, "1234,60"},
                      FormatCase{12345.678L, TNumberFormat{.precision = 5, .digits = 2},
                                 "12346,00"},
                      FormatCase{123456.7L, TNumberFormat{.precision = 5, .digits = 2}, "1,2346E5"},
                      FormatCase{99999.996L, TNumberFormat{.precision = 5, .digits = 2}, "1E5"},
                      FormatCase{0.0001L, TNumberFormat{.precision = 5, .digits = 2}, "0,00"},
                      FormatCase{1e-4940L, TNumberFormat{.precision = 5, .digits = 2}, "0,00"},
                      FormatCase{-130.0L, TNumberFormat{.precision = 5, .digits = 1}, "-130,0"},
                      FormatCase{7.0L, TNumberFormat{.precision = 1, .digits = 2}, "7,00"},
                      FormatCase{123.0L, TNumberFormat{.precision = 1, .digits = 0}, "1,2E2"}));

INSTANTIATE_TEST_SUITE_P(
    General, FormatWithComma,
    ::testing::Values(FormatCase{2, kGeneral, "2"}, FormatCase{3.9, kGeneral, "3,9"},
                      FormatCase{1.0L / 3, kGeneral, "0,333333333333333"},
                      FormatCase{0.0001L, kGeneral, "0,0001"},
                      FormatCase{0.00001L, kGeneral, "1E-5"},
                      FormatCase{-2.5e-7L, kGeneral, "-2,5E-7"},
                      FormatCase{123456789012345.0L, kGeneral, "123456789012345"},
                      FormatCase{1e15L, kGeneral, "1E15"}, FormatCase{1.5e20L, kGeneral, "1,5E20"},
                      FormatCase{2.0L, kGeneral, "2"}, FormatCase{12.0L, kGeneral, "12"},
                      FormatCase{0, kGeneral, "0"}, FormatCase{-0.0L, kGeneral, "0"},
                      FormatCase{0.43, kGeneral, "0,43"}, FormatCase{3.43, kGeneral, "3,43"},
                      FormatCase{999999999999999.5L, kGeneral, "1E15"}));

TEST(Format, NonFiniteValuesHaveTheirOwnTexts) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_EQ(FormatFixed(inf, {.precision = 5, .digits = 2}), "INF");
  EXPECT_EQ(FormatFixed(-inf, {.precision = 5, .digits = 2}), "-INF");
  EXPECT_EQ(FormatGeneral(nan), "NAN");
}

TEST(Format, UsesTheMarkOfTheMoment) {
  DecimalMarkScope fullStop(".");
  EXPECT_EQ(FormatFixed(488.81088L, {.precision = 5, .digits = 1}), "488.8");
  EXPECT_EQ(FormatGeneral(-2.5e-7L), "-2.5E-7");
}

}  // namespace
}  // namespace tebus
