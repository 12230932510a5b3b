// ParseDecimal on arbitrary bytes under either decimal mark.
//
// Input: the first byte chooses the mark (a full stop chooses the full stop, anything else the
// comma); the rest is the field text. Every text either converts to a finite number or raises
// EConvertError naming the whole text, and nothing else may escape. A plain second reading of the
// syntax decides which texts are numbers, and strtold what they are worth: up to 19 significant
// digits and a power of ten up to 27 the value must be exactly strtold's, beyond that close to it.
// A number that converts must come back, close, from its own FormatGeneral text, and blanks
// around a text never change what it converts to.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "tests/fuzz/DecimalSyntax.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using tebus::fuzz::Require;

// The value, or nothing when the text does not convert; checks the error's message.
std::optional<long double> Convert(std::string_view text) {
  try {
    return tebus::ParseDecimal(text).value();
  } catch (const tebus::EConvertError& error) {
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    Require(error.message() == expected, "the conversion error names the whole text", text);
    return std::nullopt;
  }
}

bool SameValue(long double a, long double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

// The extended range ends at 1.19E4932: values of 10^4932 and more may go either way, as the last
// bit of a long computation decides.
constexpr int64_t kFirstExponentBeyondRange = 4934;
constexpr int64_t kLastExponentWithinRange = 4932;

void CheckAgainstReference(std::string_view text, const std::optional<long double>& value) {
  const std::optional<tebus::fuzz::DecimalReading> reading =
      tebus::fuzz::ReadDecimalSyntax(text, tebus::DecimalMark());
  if (!reading) return Require(!value, "a text outside the syntax does not convert", text);
  if (reading->decimalExponent >= kFirstExponentBeyondRange) {
    return Require(!value, "a number beyond the extended range does not convert", text);
  }
  if (reading->decimalExponent <= kLastExponentWithinRange) {
    Require(value.has_value(), "a number of the syntax within the range converts", text);
  }
  if (!value) return;
  const long double reference = std::strtold(reading->cText.c_str(), nullptr);
  if (reading->significantDigits <= 19 && std::llabs(reading->power) <= 27) {
    return Require(SameValue(*value, reference),
                   "up to 19 digits and a power up to 27 the value is correctly rounded", text);
  }
  // Longer digit strings and larger powers round at every step: a few units of the 19th digit,
  // or of the last denormal bits.
  Require(std::fabs(*value - reference) <= std::fabs(reference) * 1e-15L + 4 * LDBL_TRUE_MIN,
          "a long text converts close to its value", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tebus::SetDecimalMark(data[0] == '.' ? "." : ",");
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::optional<long double> value = Convert(text);
  const std::string padded = "  " + std::string(text) + " ";
  const std::optional<long double> paddedValue = Convert(padded);
  Require(
      value.has_value() == paddedValue.has_value() && (!value || SameValue(*value, *paddedValue)),
      "blanks around a text do not change its value", text);
  CheckAgainstReference(text, value);
  if (!value) return 0;

  Require(std::isfinite(*value), "a converted value is finite", text);
  const std::string general = tebus::FormatGeneral(*value);
  // Values too small to be held normalised show as zero.
  if (std::fabs(*value) < LDBL_MIN) {
    Require(general == "0", "a value below the normalised range shows as 0", text);
    return 0;
  }
  const std::optional<long double> back = Convert(general);
  Require(back.has_value(), "the FormatGeneral text of a converted value converts", general);
  // 15 significant digits: the relative error is at most half a unit of the 15th digit.
  Require(std::fabs(*back - *value) <= std::fabs(*value) * 1e-14L,
          "the FormatGeneral text of a converted value is close to it",
          std::string(text) + " -> " + general);
  return 0;
}
