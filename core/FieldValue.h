#pragma once

// One field's value, whatever its kind: the text of an edit field, the item index of a list or
// the state of a check box. Reading, writing and spelling a value switch on the field's kind
// here and nowhere else.

#include <string>
#include <string_view>
#include <variant>

#include "core/Fields.h"

namespace tebus {

using TFieldValue = std::variant<std::string, int, bool>;

// The stock value the window opens with.
TFieldValue DefaultValue(const TFieldDescription& field);

TFieldValue ReadValue(TParameterFields& fields, TFieldId field);
// Writes as the window takes an input: a text with WriteText (a wired field runs the
// calculator), an item index or a flag without any event.
void WriteValue(TParameterFields& fields, TFieldId field, const TFieldValue& value);

// The value as a person types it in a file or on the command line: the text as it is, an item
// index as its number, a flag as 0 or 1.
std::string TypedText(const TFieldValue& value);

// The value as a calculation sheet lists it: the text as it is, a list's entry by its name (its
// number when it names none), a flag as "tak" or "nie".
std::string ShownText(TFieldId field, const TFieldValue& value);

// A field's text with its numbers written with the mark `to` instead of `from`: a number text
// ("80,5" to "80.5"), each number of a friction law's list; any other text as it is.
std::string TextWithDecimalMark(TFieldId field, std::string text, std::string_view from,
                                std::string_view to);

// A typed value taken apart by the field's kind: any text; an item index needs an integer, a
// flag 0 or 1. Raises EAssignmentError naming the member and quoting the text.
TFieldValue ParseTypedValue(TFieldId field, const std::string& text);

}  // namespace tebus
