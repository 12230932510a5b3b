#include "core/FieldValue.h"

#include <charconv>

#include "core/Assignment.h"
#include "core/DecimalText.h"
#include "core/FrictionLaw.h"
#include "core/Quoted.h"

namespace tebus {

namespace {

int ParseInteger(const std::string& text, std::string_view member) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) {
    throw EAssignmentError(std::string(member) + " needs an integer, not " + Quoted(text));
  }
  return value;
}

bool ParseFlag(const std::string& text, std::string_view member) {
  if (text == "0") return false;
  if (text == "1") return true;
  throw EAssignmentError(std::string(member) + " takes 0 or 1, not " + Quoted(text));
}

}  // namespace

TFieldValue DefaultValue(const TFieldDescription& field) {
  switch (field.kind) {
    case TFieldKind::Text:
      return std::string(field.defaultText);
    case TFieldKind::ItemIndex:
      return field.defaultIndex;
    case TFieldKind::Flag:
      break;
  }
  return field.defaultFlag;
}

TFieldValue ReadValue(TParameterFields& fields, TFieldId field) {
  switch (DescriptionOf(field).kind) {
    case TFieldKind::Text:
      return fields.ReadText(field);
    case TFieldKind::ItemIndex:
      return fields.ReadItemIndex(field);
    case TFieldKind::Flag:
      break;
  }
  return fields.ReadFlag(field);
}

std::string TextWithDecimalMark(TFieldId field, std::string text, std::string_view from,
                                std::string_view to) {
  if (field == TVehicleParameters::FrictionLaw) {
    return FrictionLawWithDecimalMark(std::move(text), from, to);
  }
  return WithDecimalMark(std::move(text), from, to);
}

TFieldValue ParseTypedValue(TFieldId field, const std::string& text) {
  const std::string_view member = DescriptionOf(field).member;
  switch (DescriptionOf(field).kind) {
    case TFieldKind::Text:
      return text;
    case TFieldKind::ItemIndex:
      return ParseInteger(text, member);
    case TFieldKind::Flag:
      break;
  }
  return ParseFlag(text, member);
}

void WriteValue(TParameterFields& fields, TFieldId field, const TFieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    fields.WriteText(field, *text);
  } else if (const auto* index = std::get_if<int>(&value)) {
    fields.WriteItemIndex(field, *index);
  } else {
    fields.WriteFlag(field, std::get<bool>(value));
  }
}

std::string TypedText(const TFieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* index = std::get_if<int>(&value)) return std::to_string(*index);
  return std::get<bool>(value) ? "1" : "0";
}

std::string ShownText(TFieldId field, const TFieldValue& value) {
  if (const auto* index = std::get_if<int>(&value)) {
    const auto items = DescriptionOf(field).items;
    if (*index < 0 || static_cast<std::size_t>(*index) >= items.size()) {
      return std::to_string(*index);
    }
    return std::string(items[static_cast<std::size_t>(*index)]);
  }
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "tak" : "nie";
  return std::get<std::string>(value);
}

}  // namespace tebus
