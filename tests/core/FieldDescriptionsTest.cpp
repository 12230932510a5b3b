// The field table is the one description of a field: everything that names, lists or checks
// fields is made from it.

#include <gtest/gtest.h>

#include <string>

#include "core/FieldTable.h"
#include "core/FieldValue.h"
#include "core/Fields.h"

namespace tebus {
namespace {

// Every field says what it is: its member, control, label and title, a unit where its value has
// one, a tooltip that begins with the caption the user sees, a list's entries. A field the
// window's pages lack has no caption there either, and a file names it only when it is set.
TEST(FieldDescriptions, EveryFieldIsDescribedWhole) {
  for (const TFieldDescription& field : FieldDescriptions()) {
    SCOPED_TRACE(std::string(field.member));
    EXPECT_EQ(FieldByMember(field.member), field.id);
    if (field.control.empty()) {
      EXPECT_TRUE(field.captionControl.empty());
      EXPECT_TRUE(field.writtenOnlyWhenSet);
    }
    EXPECT_FALSE(field.label.empty());
    EXPECT_FALSE(field.title.empty());
    EXPECT_TRUE(field.toolTip.starts_with(std::string(field.label) + " "));
    EXPECT_EQ(field.kind == TFieldKind::ItemIndex, !field.items.empty());
    if (field.kind != TFieldKind::Text) {
      EXPECT_TRUE(field.unit.empty());
    }
    if (field.kind == TFieldKind::ItemIndex) {
      EXPECT_LT(static_cast<std::size_t>(field.defaultIndex), field.items.size());
    }
    // The unit the tooltip gives in brackets is the field's unit.
    const std::string bracketed = "[" + std::string(field.unit) + "]";
    EXPECT_EQ(field.toolTip.find(bracketed) != std::string_view::npos, !field.unit.empty());
  }
}

// The usage text's member list names every member once, in field order.
TEST(FieldDescriptions, MemberListNamesEveryMember) {
  const std::string list = MemberListText("Members:", 101);
  std::size_t at = 0;
  for (const TFieldDescription& field : FieldDescriptions()) {
    const std::size_t found = list.find(" " + std::string(field.member), at);
    ASSERT_NE(found, std::string::npos) << field.member;
    at = found + field.member.size();
  }
  for (const std::string_view line : {std::string_view(list)}) {
    std::size_t start = 0;
    while (start < line.size()) {
      const std::size_t end = line.find('\n', start);
      EXPECT_LT(end - start, 101u);
      start = end + 1;
    }
  }
}

// A field's value round-trips through the text a file or the command line types, and a sheet
// names a list entry rather than its number.
TEST(FieldDescriptions, ValuesAreTypedAndShownByTheirKind) {
  FieldTable fields;
  for (const TFieldDescription& field : FieldDescriptions()) {
    const TFieldValue value = ReadValue(fields, field.id);
    EXPECT_EQ(value, DefaultValue(field)) << field.member;
    EXPECT_EQ(ParseTypedValue(field.id, TypedText(value)), value) << field.member;
  }
  EXPECT_EQ(ShownText(TVehicleParameters::BlockMaterial, TFieldValue(8)), "PKP yBg");
  EXPECT_EQ(ShownText(TVehicleParameters::BearingType, TFieldValue(7)), "7");
  EXPECT_EQ(ShownText(TTestSettings::SpeedSweep, TFieldValue(true)), "tak");
}

}  // namespace
}  // namespace tebus
