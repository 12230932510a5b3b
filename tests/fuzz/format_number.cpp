// FormatFixed and FormatGeneral on arbitrary 80-bit values.
//
// Input: ten bytes are the value as the processor holds it (64-bit significand with its explicit
// integer bit, then sign and exponent), so denormals, infinities, NaNs and the encodings the
// processor itself never produces (pseudo-denormals, unnormals, pseudo-infinities) all occur.
// Then one byte each for the precision and the count of decimals (as signed bytes, so values
// outside the working ranges occur too) and one for the mark (a full stop chooses the full stop).
//
// Every text must be "INF", "-INF", "NAN" or a well-formed number text. For ordinary encodings
// the text must also be the value: the right special text, the right count of decimals and of
// significant digits, and the value itself within half a unit of the last digit kept.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/NumberText.h"

namespace {

using tebus::fuzz::NumberText;
using tebus::fuzz::Require;

constexpr size_t kValueBytes = 10;
constexpr size_t kInputBytes = kValueBytes + 3;

struct Encoding {
  bool negative;
  int exponentField;  // 15 bits
  uint64_t significand;
};

Encoding Decode(const std::array<uint8_t, kInputBytes>& bytes) {
  uint64_t significand = 0;
  std::memcpy(&significand, bytes.data(), sizeof significand);
  const int signAndExponent = bytes[8] | (bytes[9] << 8);
  return {(signAndExponent & 0x8000) != 0, signAndExponent & 0x7FFF, significand};
}

// The encodings arithmetic can produce: the explicit integer bit is set exactly when the
// exponent field is not zero (infinities and NaNs included).
bool IsCanonical(const Encoding& e) {
  const bool integerBit = (e.significand >> 63) != 0;
  return integerBit == (e.exponentField != 0);
}

bool IsSpecialText(const std::string& text) {
  return text == "INF" || text == "-INF" || text == "NAN";
}

std::string Describe(long double value, const std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
  return std::string(buffer) + " -> " + text;
}

// The decimal place of the last digit a format kept: the rounding error is at most half a unit
// of it. P significant digits at most, and never a place beyond the D-th decimal.
int LastKeptPlace(const NumberText& number, int precision, int decimals) {
  if (number.hasExponent) return number.exponent + 1 - precision;
  int exponent = 0;  // E with 10^(E-1) <= |value| < 10^E, as the text shows it
  if (number.integer != "0") {
    exponent = static_cast<int>(number.integer.size());
  } else if (const size_t first = number.fraction.find_first_not_of('0');
             first != std::string::npos) {
    exponent = -static_cast<int>(first);
  } else {
    return -decimals;
  }
  return std::max(-decimals, exponent - precision);
}

// The value within half a unit of the last kept place; the 18 generated digits and the
// conversion back add a few units of the 17th significant digit.
void RequireCloseRoundTrip(long double value, const std::string& text, int lastKeptPlace) {
  long double back = 0;
  try {
    back = tebus::ParseDecimal(text).value();
  } catch (const tebus::EConvertError&) {
    // Only a text rounded up beyond the largest extended value may fail to convert back.
    Require(std::fabs(value) > 1e4931L, "a format's text converts back", Describe(value, text));
    return;
  }
  const long double bound =
      0.5L * std::pow(10.0L, lastKeptPlace) * (1 + 1e-9L) + std::fabs(value) * 1e-16L;
  Require(std::fabs(back - value) <= bound, "a format's text is the value rounded",
          Describe(value, text));
}

void CheckFixed(long double value, int precision, int digits) {
  const std::string text = tebus::FormatFixed(value, {.precision = precision, .digits = digits});
  if (std::isnan(value)) return Require(text == "NAN", "FormatFixed of a NaN", text);
  if (std::isinf(value)) {
    return Require(text == (value < 0 ? "-INF" : "INF"), "FormatFixed of an infinity", text);
  }
  const std::optional<NumberText> number = tebus::fuzz::SplitNumberText(text, tebus::DecimalMark());
  Require(number.has_value(), "FormatFixed gives a well-formed number text", Describe(value, text));
  const int p = std::clamp(precision, 2, 18);
  const int d = std::clamp(digits, 0, 18);
  Require(tebus::fuzz::SignificantDigits(*number) <= p,
          "FormatFixed keeps at most `precision` significant digits", Describe(value, text));
  if (number->hasExponent) {
    Require(number->exponent >= p, "FormatFixed switches to the exponent form only beyond P digits",
            Describe(value, text));
  } else {
    Require(number->hasMark == (d > 0) && static_cast<int>(number->fraction.size()) == d,
            "FormatFixed writes exactly `digits` decimals", Describe(value, text));
  }
  RequireCloseRoundTrip(value, text, LastKeptPlace(*number, p, d));
}

void CheckGeneral(long double value) {
  const std::string text = tebus::FormatGeneral(value);
  if (std::isnan(value)) return Require(text == "NAN", "FormatGeneral of a NaN", text);
  if (std::isinf(value)) {
    return Require(text == (value < 0 ? "-INF" : "INF"), "FormatGeneral of an infinity", text);
  }
  const std::optional<NumberText> number = tebus::fuzz::SplitNumberText(text, tebus::DecimalMark());
  Require(number.has_value(), "FormatGeneral gives a well-formed number text",
          Describe(value, text));
  Require(tebus::fuzz::SignificantDigits(*number) <= 15,
          "FormatGeneral keeps at most 15 significant digits", Describe(value, text));
  Require(!number->fraction.ends_with('0'), "FormatGeneral drops trailing zeros",
          Describe(value, text));
  if (number->hasExponent) {
    Require(number->exponent < -4 || number->exponent > 14,
            "FormatGeneral uses the exponent form only outside 1E-4 to 1E15",
            Describe(value, text));
  }
  if (std::fabs(value) < LDBL_MIN) {
    return Require(text == "0", "a value below the normalised range shows as 0",
                   Describe(value, text));
  }
  RequireCloseRoundTrip(value, text, LastKeptPlace(*number, 15, 9999));
}

// For the encodings the processor never produces, only the shape of the text is fixed.
void CheckShapeOnly(long double value, int precision, int digits) {
  const std::string mark = tebus::DecimalMark();
  for (const std::string& text :
       {tebus::FormatFixed(value, {.precision = precision, .digits = digits}),
        tebus::FormatGeneral(value)}) {
    Require(IsSpecialText(text) || tebus::fuzz::SplitNumberText(text, mark).has_value(),
            "a format gives INF, -INF, NAN or a well-formed number text", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, kInputBytes> bytes{};
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  long double value = 0;
  std::memcpy(&value, bytes.data(), kValueBytes);
  const int precision = static_cast<int8_t>(bytes[10]);
  const int digits = static_cast<int8_t>(bytes[11]);
  tebus::SetDecimalMark(bytes[12] == '.' ? "." : ",");

  if (!IsCanonical(Decode(bytes))) {
    CheckShapeOnly(value, precision, digits);
    return 0;
  }
  CheckFixed(value, precision, digits);
  CheckGeneral(value);
  return 0;
}
