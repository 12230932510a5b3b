#pragma once

// The shape of a number text the program shows, taken apart so that the fuzz targets can check
// it: an optional minus, the integer digits, the decimal mark and the fraction digits, and an
// exponent "E" with an optional minus.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace tebus::fuzz {

struct NumberText {
  bool negative = false;
  std::string integer;
  std::string fraction;  // empty when the text has no mark
  bool hasMark = false;
  bool hasExponent = false;
  int exponent = 0;  // the power of ten after "E"
};

inline bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline bool HasNonzeroDigit(std::string_view digits) {
  return digits.find_first_not_of('0') != std::string_view::npos;
}

// Splits a text of the form -?D+(<mark>D+)?(E-?D+)? with no superfluous leading zeros, and a
// minus only before a value that is not zero; anything else is not a well-formed number text.
inline std::optional<NumberText> SplitNumberText(std::string_view text, std::string_view mark) {
  NumberText number;
  if (text.starts_with('-')) {
    number.negative = true;
    text.remove_prefix(1);
  }
  if (const size_t e = text.find('E'); e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    const bool negativePower = power.starts_with('-');
    if (negativePower) power.remove_prefix(1);
    if (power.empty() || power.size() > 5 || !AllDigits(power)) return std::nullopt;
    if (power.size() > 1 && power[0] == '0') return std::nullopt;
    if (negativePower && power == "0") return std::nullopt;
    number.hasExponent = true;
    number.exponent = std::stoi(std::string(power)) * (negativePower ? -1 : 1);
    text = text.substr(0, e);
  }
  if (const size_t m = text.find(mark); m != std::string_view::npos) {
    number.hasMark = true;
    number.fraction = text.substr(m + mark.size());
    text = text.substr(0, m);
    if (number.fraction.empty() || !AllDigits(number.fraction)) return std::nullopt;
  }
  number.integer = text;
  if (number.integer.empty() || !AllDigits(number.integer)) return std::nullopt;
  if (number.integer.size() > 1 && number.integer[0] == '0') return std::nullopt;
  const bool zero = !HasNonzeroDigit(number.integer) && !HasNonzeroDigit(number.fraction);
  if (number.negative && zero) return std::nullopt;
  if (number.hasExponent) {
    // d<mark>ddd: one digit that is not zero before the mark, no trailing zeros after it.
    if (number.integer.size() != 1 || number.integer == "0") return std::nullopt;
    if (number.fraction.ends_with('0')) return std::nullopt;
  }
  return number;
}

// Digits from the first nonzero one to the last nonzero one: the digits that carry the value.
inline int SignificantDigits(const NumberText& number) {
  const std::string all = number.integer + number.fraction;
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return static_cast<int>(all.find_last_not_of('0') - first + 1);
}

}  // namespace tebus::fuzz
