// Field texts nobody should type, through the conversion, the brake force calculator and the
// braking run: huge texts, NUL bytes, letters of other alphabets and emoji, numbers at the edges
// of the extended range, and a text spoilt between two runs. Each must end in a number or in the
// conversion error that shows the text exactly as typed, and never in a crash or a hang.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/BrakingRun.h"
#include "core/DecimalText.h"
#include "core/FieldTable.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/RunOutcome.h"

namespace tebus {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;

constexpr size_t kMegabyte = 1 << 20;

std::string NotANumber(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

// The message of the conversion error, or nothing when the text converts.
std::optional<std::string> ConversionError(const std::string& text) {
  try {
    ParseDecimal(text);
  } catch (const EConvertError& error) {
    return error.message();
  }
  return std::nullopt;
}

// A results list as the window keeps it: ClearResultList empties it.
class ResultList : public RecordingObserver {
 public:
  void ClearResultList() override {
    RecordingObserver::ClearResultList();
    rows.clear();
  }
};

class HostileText : public ::testing::Test {
 protected:
  // Runs a braking test; returns the error message, empty after a completed run.
  std::string Run() { return RunError(fields, observer); }

  DecimalMarkScope comma_{","};
  FieldTable fields;
  ResultList observer;
};

struct LongText {
  const char* name;
  std::string text;
  std::optional<long double> value;  // nothing: not a number
};

// Every character is looked at once: a megabyte takes milliseconds even under the sanitizers,
// where anything quadratic in the length would take hours and run into the test's time limit.
TEST_F(HostileText, MegabyteTextsConvert) {
  const std::string spaces(kMegabyte, ' ');
  const std::vector<LongText> texts = {
      {"blanks around a number", spaces + "80" + spaces, 80},
      {"a million zeros after the mark", "0," + std::string(kMegabyte, '0') + "1", 0},
      {"a million fraction digits", "3," + std::string(kMegabyte, '8'), 3.8888888888888888889L},
      {"a million integer digits", "1" + std::string(kMegabyte, '0'), std::nullopt},
      {"a letter after a million digits", std::string(kMegabyte, '9') + "x", std::nullopt},
      {"a million Polish letters",
       [] {
         std::string text;
         for (size_t i = 0; i < kMegabyte / 2; ++i) text += "ą";
         return text;
       }(),
       std::nullopt},
  };
  for (const LongText& t : texts) {
    const std::optional<std::string> error = ConversionError(t.text);
    if (t.value) {
      ASSERT_EQ(error, std::nullopt) << t.name;
      EXPECT_NEAR(static_cast<double>(ParseDecimal(t.text).value()), static_cast<double>(*t.value),
                  1e-15)
          << t.name;
    } else {
      ASSERT_NE(error, std::nullopt) << t.name;
      EXPECT_TRUE(*error == NotANumber(t.text)) << t.name << ": the message holds the whole text";
    }
  }
}

TEST_F(HostileText, MegabyteMassTextGivesTheSameResultsAndRun) {
  fields.WriteText(T::TestSpeed, "40");
  ASSERT_EQ(Run(), "");
  const std::vector<std::string> plainCalls = observer.calls;

  const std::string spaces(kMegabyte, ' ');
  fields.WriteText(V::Mass, spaces + "80" + spaces);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "488,8");
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), "62,3%");
  observer.calls.clear();
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(observer.calls, plainCalls);
}

struct NamedText {
  const char* name;
  std::string text;
};

void PrintTo(const NamedText& t, std::ostream* os) {
  *os << t.name;
}

// Texts that are no number: the calculator shows zeros, and the run stops at once with the
// text, byte for byte, in its message.
class TextThatIsNoNumber : public HostileText, public ::testing::WithParamInterface<NamedText> {};

TEST_P(TextThatIsNoNumber, ShowsZerosAndStopsTheRunNamingTheTextUnchanged) {
  const std::string& text = GetParam().text;
  EXPECT_EQ(ConversionError(text), NotANumber(text));

  fields.WriteText(V::Mass, text);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "0");
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), "0%");

  const std::string message = Run();
  EXPECT_EQ(message, NotANumber(text));
  EXPECT_EQ(message.size(), text.size() + NotANumber("").size());
  EXPECT_EQ(observer.calls.back(), "ResetTestProgress 100") << "Mass is read after the maximum";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextThatIsNoNumber,
    ::testing::Values(
        NamedText{"NulInside", std::string("8\0"
                                           "0",
                                           3)},
        NamedText{"NulAlone", std::string("\0", 1)}, NamedText{"NulAfter", std::string("80\0", 3)},
        NamedText{"PolishLetters", "Zażółć gęślą jaźń"}, NamedText{"Unit", "80 t"},
        NamedText{"Emoji", "😀"}, NamedText{"KeycapEmoji", "8️⃣0"},
        NamedText{"ArabicIndicDigits", "٣٫٨"}, NamedText{"FullWidthDigits", "８０"},
        NamedText{"NoBreakSpaceBefore", "\u00A080"}, NamedText{"NoBreakSpaceAfter", "80\u00A0"},
        NamedText{"InvalidUtf8",
                  "\xFF\xFE"
                  "80"},
        NamedText{"BeyondRange", "1,2e4932"}, NamedText{"NegativeBeyondRange", "-1e4933"},
        NamedText{"ExponentDigitsBeyond500", "1e" + std::string(600, '1')},
        NamedText{"LetterAfterLongExponent", "2,7e" + std::string(500, '0') + "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// 1e4932 is still below the largest extended value (1.19E4932), so it converts; the run stores
// the mass to be braked in single precision, where it is an overflow, not a conversion error.
TEST_F(HostileText, LargestPowerOfTenConvertsButOverflowsTheRun) {
  fields.WriteText(V::Mass, "1e4932");
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "488,8");
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), "0,0%");
  EXPECT_EQ(Run(), "Floating point overflow");
}

// Texts at the edges of the syntax and of the range that mean an ordinary number: the
// calculator and a whole run give exactly what the plain text gives.
struct SameAs {
  const char* name;
  V field;
  std::string text;
  const char* plain;
};

void PrintTo(const SameAs& s, std::ostream* os) {
  *os << s.name;
}

class EdgeText : public HostileText, public ::testing::WithParamInterface<SameAs> {};

TEST_P(EdgeText, WorksExactlyAsThePlainText) {
  const SameAs& s = GetParam();
  fields.WriteText(T::TestSpeed, "40");
  fields.WriteText(s.field, s.plain);
  const std::string plainForce = fields.ReadText(V::TotalBlockForce);
  const std::string plainPercentage = fields.ReadText(V::BrakePercentage);
  ASSERT_EQ(Run(), "");
  const std::vector<std::string> plainCalls = observer.calls;

  fields.WriteText(s.field, s.text);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), plainForce);
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), plainPercentage);
  observer.calls.clear();
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(observer.calls, plainCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EdgeText,
    ::testing::Values(
        // Below the smallest denormal: zero, without an error.
        SameAs{"BelowTheDenormals", V::SpringForce, "1e-4951", "0"},
        SameAs{"FarBelowTheDenormals", V::SpringForce, "-1e-4999", "0"},
        SameAs{"NegativeZero", V::SpringForce, "-0", "0"},
        SameAs{"NegativeZeroWithExponent", V::AdjusterForce, "-0,0e-0", "0"},
        // Leading zeros of an exponent keep it below 500, so all of them are read.
        SameAs{"NegativeExponentOf600Digits", V::SpringForce, "27e-" + std::string(600, '0') + "1",
               "2,7"},
        SameAs{"ExponentOf600Digits", V::MaxCylinderPressure, "0,38e" + std::string(600, '0') + "1",
               "3,8"},
        // Leading zeros are no significant digits, however many.
        SameAs{"FiveThousandLeadingZeros", V::AxleCount, std::string(5000, '0') + "4", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpoiltText {
  const char* name;
  TFieldId field;
  const char* text;
  bool clearResults;
};

void PrintTo(const SpoiltText& s, std::ostream* os) {
  *os << s.name;
}

class TextSpoiltBetweenRuns : public HostileText,
                              public ::testing::WithParamInterface<SpoiltText> {};

// After a good run the user types a text that does not convert: the calculator shows zeros at
// once, the next run stops with the error naming that text, and the rows already in the list
// stay (the error comes before the list is cleared, or clearing is off).
TEST_P(TextSpoiltBetweenRuns, ShowsZerosStopsTheNextRunAndKeepsTheRows) {
  const SpoiltText& s = GetParam();
  fields.WriteText(T::TestSpeed, "40");
  fields.WriteFlag(T::ClearResults, s.clearResults);
  ASSERT_EQ(Run(), "");
  ASSERT_EQ(observer.rows.size(), 1u);
  const std::vector<std::string> rows = observer.rows;

  fields.WriteText(s.field, s.text);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "0");
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), "0%");

  observer.calls.clear();
  EXPECT_EQ(Run(), NotANumber(s.text));
  EXPECT_EQ(observer.rows, rows);
  EXPECT_TRUE(observer.CallsStartingWith("EndRun").empty()) << "an aborted run does not end";
}

INSTANTIATE_TEST_SUITE_P(Fields, TextSpoiltBetweenRuns,
                         ::testing::Values(SpoiltText{.name = "MassReadAtTheStart",
                                                      .field = V::Mass,
                                                      .text = "8O",
                                                      .clearResults = true},
                                           SpoiltText{.name = "EfficiencyReadAtEveryStep",
                                                      .field = V::RiggingEfficiency,
                                                      .text = "0.9",
                                                      .clearResults = false},
                                           SpoiltText{.name = "AxlesWithAnEmoji",
                                                      .field = V::AxleCount,
                                                      .text = "4🚃",
                                                      .clearResults = true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tebus
