#pragma once

// Numbers for outputs that programs read (CSV, JSON, time histories): always a full stop as the
// decimal separator, whatever mark the person at the terminal chose.

#include <string>
#include <string_view>

namespace tebus::cli {

// Whether `mark` can be told apart from the rest of a number text: not a digit, a sign, an
// exponent letter or a blank. Only such a mark can be replaced by a full stop afterwards.
bool IsDistinctDecimalMark(std::string_view mark);

// A FormatFixed text of the current decimal mark with a full stop instead: "651,69" gives
// "651.69", "1,2346E5" gives "1.2346E5". The digits stay exactly as the program shows them.
std::string WithFullStop(std::string_view text);

// The shortest text that reads back as exactly this single-precision value ("0.0999999").
std::string ShortestText(float value);

// Whether `text` is a number as JSON writes one (FormatFixed gives "NAN" and "INF" too).
bool IsJsonNumber(std::string_view text);

}  // namespace tebus::cli
