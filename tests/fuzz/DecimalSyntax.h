#pragma once

// A second, deliberately plain reading of the decimal text syntax, for the parse target to hold
// ParseDecimal against: which texts are numbers, and the same number rewritten for the C
// library's strtold ("-123.45e-6"), which rounds correctly and so serves as the reference value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tebus::fuzz {

struct DecimalReading {
  std::string cText;            // the number in the C syntax, full stop as the mark
  int significantDigits = 0;    // digits from the first nonzero one on, trailing zeros included
  int64_t power = 0;            // exponent less the count of fraction digits
  int64_t decimalExponent = 0;  // E with 10^(E-1) <= |value| < 10^E; 0 for zero
};

// Blanks (code 32 only), a sign, digits, the mark and digits (at least a digit or the mark),
// E or e with a sign and digits taken while the exponent is below 500, blanks, the end.
inline std::optional<DecimalReading> ReadDecimalSyntax(std::string_view text,
                                                       std::string_view mark) {
  size_t i = 0;
  const auto digitAt = [&](size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  while (i < text.size() && text[i] == ' ') ++i;
  std::string sign;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++];
  std::string integer;
  while (digitAt(i)) integer += text[i++];
  std::string fraction;
  const bool hasMark = text.substr(i).starts_with(mark);
  if (hasMark) {
    i += mark.size();
    while (digitAt(i)) fraction += text[i++];
  }
  if (integer.empty() && !hasMark) return std::nullopt;
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    while (digitAt(i) && magnitude < 500) magnitude = magnitude * 10 + (text[i++] - '0');
    exponent = negative ? -magnitude : magnitude;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;

  DecimalReading reading;
  reading.cText =
      sign + (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(exponent);
  const std::string digits = integer + fraction;
  const size_t first = digits.find_first_not_of('0');
  reading.power = exponent - static_cast<int64_t>(fraction.size());
  if (first != std::string::npos) {
    reading.significantDigits = static_cast<int>(digits.size() - first);
    reading.decimalExponent = reading.significantDigits + reading.power;
  }
  return reading;
}

}  // namespace tebus::fuzz
