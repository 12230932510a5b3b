#include "MachineNumbers.h"

#include <charconv>

#include "DecimalText.h"

namespace tebus::cli {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Skips a run of digits from `i`; returns whether there was at least one.
bool SkipDigits(std::string_view text, size_t& i) {
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i > start;
}

}  // namespace

bool IsDistinctDecimalMark(std::string_view mark) {
  if (mark.empty()) return false;
  constexpr std::string_view kConfusable = "0123456789+-eE \t\r\n";
  return mark.size() > 1 || kConfusable.find(mark[0]) == std::string_view::npos;
}

std::string WithFullStop(std::string_view text) {
  // The mark follows the sign and the integer digits, in the fixed and in the exponent form.
  size_t i = text.starts_with('-') ? 1 : 0;
  SkipDigits(text, i);
  const std::string& mark = DecimalMark();
  if (!text.substr(i).starts_with(mark)) return std::string(text);
  return std::string(text.substr(0, i)) + "." + std::string(text.substr(i + mark.size()));
}

std::string ShortestText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool IsJsonNumber(std::string_view text) {
  size_t i = text.starts_with('-') ? 1 : 0;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (i >= text.size() || !SkipDigits(text, i)) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!SkipDigits(text, i)) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!SkipDigits(text, i)) return false;
  }
  return i == text.size();
}

}  // namespace tebus::cli
