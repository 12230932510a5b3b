// Properties of the decimal text conversions over many random texts and values. The generator
// is seeded, so a failure names a case that fails again on the next run.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/DecimalText.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

constexpr uint64_t kSeed = 20261212;
constexpr int kCases = 20000;
constexpr const char* kSigns[] = {"", "+", "-"};

// The decimal mark is the parameter; the fixture sets it for the test and restores it after.
class DecimalTextProperty : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // strtold, the reference, reads a full stop only in the "C" locale.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  }

  // A whole number from `low` to `high`, both included.
  int Draw(int low, int high) {
    return low + static_cast<int>(random_() % static_cast<uint64_t>(high - low + 1));
  }
  bool Coin() { return Draw(0, 1) == 1; }
  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Draw(0, 9));
    return digits;
  }

  const std::string mark_ = GetParam();

 private:
  DecimalMarkScope markScope_{GetParam()};
  std::mt19937_64 random_{kSeed};
};

bool SameValue(long double a, long double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

// A number text, and the same number in the C syntax for strtold.
struct GeneratedText {
  std::string text;
  std::string cText;
};

TEST_P(DecimalTextProperty, ParseIsCorrectlyRoundedUpTo19DigitsAndPowersUpTo27) {
  for (int i = 0; i < kCases; ++i) {
    // Up to 19 digits (zeros anywhere), split into integer and fraction digits at any place, and
    // an exponent chosen so that exponent less fraction digits stays within -27 to 27.
    const std::string digits = std::string(Draw(0, 2), '0') + Digits(Draw(1, 19));
    const int split = Draw(0, static_cast<int>(digits.size()));
    const std::string integer = digits.substr(0, split);
    const std::string fraction = digits.substr(split);
    const int power = Draw(-27, 27);
    const int exponent = power + static_cast<int>(fraction.size());
    const std::string sign = kSigns[Draw(0, 2)];
    const std::string exponentText =
        (exponent == 0 && Coin()) ? "" : (Coin() ? "e" : "E") + std::to_string(exponent);

    const std::string mantissa = fraction.empty() && Coin() ? integer : integer + mark_ + fraction;
    const std::string text = std::string(Draw(0, 2), ' ') + sign + mantissa + exponentText +
                             std::string(Draw(0, 2), ' ');
    const std::string cText =
        sign + (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(exponent);

    const long double expected = std::strtold(cText.c_str(), nullptr);
    ASSERT_TRUE(SameValue(ParseDecimal(text).value(), expected))
        << "case " << i << ": '" << text << "' should be " << cText;
  }
}

// The significant digits of a number text without leading or trailing zeros, and the decimal
// exponent E with the value 0.digits × 10^E.
struct DigitsAndExponent {
  std::string digits;
  int exponent = 0;
  friend bool operator==(const DigitsAndExponent&, const DigitsAndExponent&) = default;
};

std::ostream& operator<<(std::ostream& os, const DigitsAndExponent& d) {
  return os << "0." << d.digits << "E" << d.exponent;
}

DigitsAndExponent ReadDigits(std::string text, const std::string& mark) {
  int exponent = 0;
  if (const size_t e = text.find('E'); e != std::string::npos) {
    exponent = std::stoi(text.substr(e + 1));
    text.resize(e);
  }
  if (text.starts_with('-')) text.erase(0, 1);
  const size_t markAt = text.find(mark);
  exponent += static_cast<int>(markAt == std::string::npos ? text.size() : markAt);
  if (markAt != std::string::npos) text.erase(markAt, mark.size());
  const size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  text.erase(text.find_last_not_of('0') + 1);
  return {text, exponent - static_cast<int>(first)};
}

TEST_P(DecimalTextProperty, FormatGeneralGivesBackFifteenDigits) {
  for (int i = 0; i < kCases; ++i) {
    // d.dddddddddddddd × 10^x anywhere in the normalised range, written with the mark at some
    // place and the exponent making up for it.
    const std::string digits = std::to_string(Draw(1, 9)) + Digits(14);
    const int decimalExponent = Draw(-4900, 4900);
    const int split = Draw(0, 15);
    const std::string text = digits.substr(0, split) + mark_ + digits.substr(split) + "E" +
                             std::to_string(decimalExponent - split);

    const std::string general = FormatGeneral(ParseDecimal(text));
    const std::string trimmed = digits.substr(0, digits.find_last_not_of('0') + 1);
    ASSERT_EQ(ReadDigits(general, mark_), (DigitsAndExponent{trimmed, decimalExponent}))
        << "case " << i << ": '" << text << "' gives '" << general << "'";
  }
}

TEST_P(DecimalTextProperty, FormatFixedKeepsPrecisionDigitsAndNeverShowsMinusZero) {
  for (int i = 0; i < kCases; ++i) {
    // Values from 1e-25 to 1e25 of either sign, many of them small enough to round to zero.
    const std::string text =
        (Coin() ? "-" : "") + Digits(Draw(1, 19)) + "E" + std::to_string(Draw(-40, 10));
    const long double value = ParseDecimal(text).value();
    const int precision = Draw(2, 18);
    const int digits = Draw(0, 18);

    const std::string fixed = FormatFixed(value, {.precision = precision, .digits = digits});
    const DigitsAndExponent shown = ReadDigits(fixed, mark_);
    const std::string context = "case " + std::to_string(i) + ": FormatFixed(" + text + ", " +
                                std::to_string(precision) + ", " + std::to_string(digits) +
                                ") = '" + fixed + "'";
    ASSERT_LE(static_cast<int>(shown.digits.size()), precision) << context;
    ASSERT_FALSE(fixed.starts_with('-') && shown.digits.empty()) << context;
    if (fixed.find('E') == std::string::npos) {
      const size_t markAt = fixed.find(mark_);
      const size_t decimals =
          markAt == std::string::npos ? 0 : fixed.size() - markAt - mark_.size();
      ASSERT_EQ(decimals, static_cast<size_t>(digits)) << context;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Marks, DecimalTextProperty, ::testing::Values(",", "."),
                         [](const auto& info) {
                           return std::string(info.param) == "," ? "Comma" : "FullStop";
                         });

}  // namespace
}  // namespace tebus
