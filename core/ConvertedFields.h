#pragma once

// Field numbers converted once per distinct text.
//
// A field's number is its text converted at the moment it is read, and ParseDecimal is a pure
// function of the text and the decimal mark. So each field keeps the last text it converted,
// with the mark it converted it under, and the value: a read of the same text under the same mark
// returns the kept value, exactly what a new conversion would give, and only a changed text or
// mark is converted anew. The mark is told by its revision, which no two marks share on any two
// threads, so fields copied to a thread with another mark convert their texts anew there. A text
// that does not convert is not kept: every read of it converts it again and raises its error anew,
// with the same message, at the same read.
//
// `Text` is how the field holds its text: std::string in the field table, QString in the window,
// which then compares its own text and makes UTF-8 of it only to convert a changed one.

#include <array>
#include <string_view>

#include "core/DecimalText.h"
#include "core/Fields.h"

namespace tebus {

template <class Text>
class TConvertedText {
 public:
  // The value of `text`; `toUtf8(text)` gives the UTF-8 text to convert, and is asked only when
  // the text or the mark has changed since the last conversion.
  template <class ToUtf8>
  Ext Value(TFieldId field, const Text& text, const ToUtf8& toUtf8) {
    if (markRevision_ == DecimalMarkRevision() && text == text_) return value_;
    const Ext value = ConvertFieldText(field, toUtf8(text));
    markRevision_ = 0;  // nothing is kept should the copy of the text fail
    text_ = text;
    value_ = value;
    markRevision_ = DecimalMarkRevision();
    return value;
  }

 private:
  Text text_{};
  Ext value_;
  unsigned long long markRevision_ = 0;  // 0: nothing converted yet
};

// One converted text per field.
template <class Text>
class TConvertedFields {
 public:
  template <class ToUtf8>
  Ext Value(TFieldId field, const Text& text, const ToUtf8& toUtf8) {
    return texts_[field.index()].Value(field, text, toUtf8);
  }

  // For texts held as UTF-8.
  Ext Value(TFieldId field, const Text& text) {
    return Value(field, text, [](const Text& utf8) { return std::string_view(utf8); });
  }

 private:
  std::array<TConvertedText<Text>, kFieldCount> texts_;
};

}  // namespace tebus
