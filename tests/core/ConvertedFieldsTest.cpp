#include "core/ConvertedFields.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/FieldTable.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

using V = TVehicleParameters;

// One read of a field: the mark of the moment, the text, and whether it must be converted anew.
struct Read {
  const char* mark;
  const char* text;
  bool converted;
};

// A field's reads in order: a text read again under the same mark keeps its value; a changed
// text or mark is converted; a text that does not convert is converted (and fails) every time.
const std::vector<Read> kReads = {
    {",", "3,8", true},    {",", "3,8", false},    {",", "3,9", true}, {",", "3,8", true},
    {".", "3,8", true},    {".", "3,8", true},     {".", "3.8", true}, {".", "3.8", false},
    {",", "3.8", true},    {",", "", true},        {",", "", true},    {",", "1e4933", true},
    {",", "1e4932", true}, {",", "1e4932", false},
};

TEST(ConvertedText, ConvertsOnlyAChangedTextOrMarkAndNeverKeepsAFailure) {
  DecimalMarkScope restore(",");
  TConvertedText<std::string> field;
  int conversions = 0;
  const auto countingUtf8 = [&conversions](const std::string& text) {
    ++conversions;
    return std::string_view(text);
  };
  for (size_t i = 0; i < kReads.size(); ++i) {
    const Read& read = kReads[i];
    if (DecimalMark() != read.mark) SetDecimalMark(read.mark);
    const int before = conversions;
    std::string expected, got;
    try {
      expected = FormatGeneral(ParseDecimal(read.text), ".");
    } catch (const EConvertError& error) {
      expected = error.message();
    }
    try {
      got = FormatGeneral(field.Value(V::Mass, read.text, countingUtf8), ".");
    } catch (const EConvertError& error) {
      got = error.message();
    }
    EXPECT_EQ(got, expected) << "read " << i;
    EXPECT_EQ(conversions - before, read.converted ? 1 : 0) << "read " << i;
  }
}

// Each thread has its own mark, a full stop until it sets another, and a value kept on one
// thread is taken on another only under the same mark.
TEST(ConvertedText, KeepsAValueForAnotherThreadOnlyUnderTheSameMark) {
  DecimalMarkScope comma(",");
  TConvertedText<std::string> field;
  const auto read = [&field] {
    return field.Value(V::Mass, "3,8",
                       [](const std::string& text) { return std::string_view(text); });
  };
  const Ext commaValue = ParseDecimal("3,8", ",");
  EXPECT_EQ(read(), commaValue);
  std::thread([&] {
    EXPECT_EQ(DecimalMark(), ".");
    EXPECT_THROW(read(), EConvertError);
    SetDecimalMark(",");
    EXPECT_EQ(read(), commaValue);
  }).join();
  std::thread([&] {
    SetDecimalMark(".");
    EXPECT_THROW(read(), EConvertError);
  }).join();
  EXPECT_EQ(DecimalMark(), ",");
  EXPECT_EQ(read(), commaValue);
}

TEST(FieldTable, NumberFollowsTheTextAndTheMark) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  EXPECT_EQ(fields.ReadNumber(V::Mass).value(), 80);
  fields.WriteText(V::Mass, "90");  // the same length, in the same place
  EXPECT_EQ(fields.ReadNumber(V::Mass).value(), 90);
  EXPECT_EQ(fields.ReadNumber(V::MaxCylinderPressure).value(), ParseDecimal("3,8").value());
  SetDecimalMark(".");
  EXPECT_THROW(fields.ReadNumber(V::MaxCylinderPressure), EConvertError);
  EXPECT_THROW(fields.ReadNumber(V::MaxCylinderPressure), EConvertError);
  SetDecimalMark(",");
  EXPECT_EQ(fields.ReadNumber(V::MaxCylinderPressure).value(), ParseDecimal("3,8").value());
}

}  // namespace
}  // namespace tebus
