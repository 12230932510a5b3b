#include "cli/TrackedFields.h"

#include "core/Errors.h"
#include "core/FieldValue.h"
#include "core/Quoted.h"

namespace tebus::cli {

TrackedFields::TrackedFields(FieldTable& table) : table_(table) {
  sources_.fill(kStockSource);
}

void TrackedFields::WriteText(TFieldId field, const std::string& text) {
  sources_[field.index()] = source_;
  table_.WriteText(field, text);
}

void TrackedFields::WriteItemIndex(TFieldId field, int index) {
  sources_[field.index()] = source_;
  table_.WriteItemIndex(field, index);
}

void TrackedFields::WriteFlag(TFieldId field, bool state) {
  sources_[field.index()] = source_;
  table_.WriteFlag(field, state);
}

Ext TrackedFields::ReadNumber(TFieldId field) {
  try {
    return table_.ReadNumber(field);
  } catch (const EConvertError&) {
    failedConversion_ = field;
    throw;
  }
}

namespace {

// The field's value as it would be typed: a text quoted, an item index or flag as its number.
std::string ValueText(TrackedFields& fields, TFieldId field) {
  const TFieldValue value = ReadValue(fields, field);
  if (std::holds_alternative<std::string>(value)) return Quoted(TypedText(value));
  return TypedText(value);
}

}  // namespace

std::string DescribeField(TrackedFields& fields, TFieldId field) {
  return std::string(DescriptionOf(field).member) + " = " + ValueText(fields, field) + " (" +
         fields.SourceOf(field) + ")";
}

}  // namespace tebus::cli
