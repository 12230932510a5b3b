#pragma once

// How a study varies one numeric field: "Member=normal:MEAN:SD" or "Member=uniform:LOW:HIGH",
// each number written with the decimal mark in force, or relative to the field's current value
// with a percent sign ("Mass=normal:100%:3%"). The separators '=', ':' and '%' can never be a
// decimal mark a person would choose, so the numbers never need quoting.

#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/Fields.h"

namespace tebus::analysis {

// A variation that cannot be used: unknown member, a field that holds no number, a malformed
// distribution, a negative spread. The message names the offending text.
class EVariationError : public Exception {
  using Exception::Exception;
};

enum class TDistribution { Normal, Uniform };

struct TVariation {
  TFieldId field = TVehicleParameters::Mass;
  TDistribution distribution = TDistribution::Normal;
  // Normal: mean and standard deviation. Uniform: lower and upper bound. Both in the field's own
  // units, or in percent of its nominal value when `relative`.
  double first = 0;
  double second = 0;
  bool relative = false;
  std::string text;  // as given, for messages and tables
};

// Raises EVariationError naming what is wrong.
TVariation ParseVariation(std::string_view written);

// Whether a study may vary the field: a text field that holds a number the run reads (not the
// cylinder size, not the calculator's results).
bool IsVariableField(TFieldId field);

// The distribution in the field's own units, given its nominal value (for relative variations).
struct TAbsoluteDistribution {
  TDistribution distribution = TDistribution::Normal;
  double first = 0;
  double second = 0;
};
TAbsoluteDistribution InUnitsOfTheField(const TVariation& variation, double nominal);

// The value at quantile `p` (0 < p < 1) of the distribution: what the one-at-a-time sensitivity
// sets the field to.
double Quantile(const TAbsoluteDistribution& distribution, double p);

}  // namespace tebus::analysis
