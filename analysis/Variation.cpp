#include "analysis/Variation.h"

#include <algorithm>
#include <cmath>

#include "core/DecimalText.h"
#include "core/Quoted.h"

namespace tebus::analysis {

namespace {

using V = TVehicleParameters;

struct Number {
  double value = 0;
  bool percent = false;
};

// One number of a distribution, with the decimal mark in force; "100%" is relative.
Number ParseNumber(std::string_view text, const std::string& written) {
  Number number;
  if (text.ends_with('%')) {
    number.percent = true;
    text.remove_suffix(1);
  }
  try {
    number.value = static_cast<double>(ParseDecimal(text).value());
  } catch (const EConvertError&) {
    throw EVariationError("--vary " + Abbreviated(written) + ": " + Quoted(text) +
                          " is not a number");
  }
  if (!std::isfinite(number.value)) {
    throw EVariationError("--vary " + Abbreviated(written) + ": " + Quoted(text) +
                          " is out of range");
  }
  return number;
}

// The inverse of the standard normal distribution function, by bisection on erfc: slow but exact
// to the last bit that matters, and only ever needed for a few quantiles.
double StandardNormalQuantile(double p) {
  double low = -40, high = 40;
  for (int i = 0; i < 200; ++i) {
    const double middle = (low + high) / 2;
    const double cumulative = 0.5 * std::erfc(-middle / std::sqrt(2.0));
    (cumulative < p ? low : high) = middle;
  }
  return (low + high) / 2;
}

}  // namespace

bool IsVariableField(TFieldId field) {
  if (!HoldsNumber(field)) return false;
  return !IsCalculatorResult(field);
}

TVariation ParseVariation(std::string_view written) {
  TVariation variation;
  variation.text = std::string(written);
  const size_t equals = written.find('=');
  if (equals == std::string_view::npos) {
    throw EVariationError("--vary " + Abbreviated(variation.text) +
                          ": expected Member=DISTRIBUTION:A:B");
  }
  const std::string_view member = written.substr(0, equals);
  const std::optional<TFieldId> field = FieldByMember(member);
  if (!field)
    throw EVariationError("--vary " + Abbreviated(variation.text) + ": unknown member " +
                          Quoted(member));
  if (!IsVariableField(*field)) {
    throw EVariationError("--vary " + Abbreviated(variation.text) + ": " + std::string(member) +
                          " does not hold a number a study can vary");
  }
  variation.field = *field;

  const std::string_view rest = written.substr(equals + 1);
  const size_t colon1 = rest.find(':');
  const size_t colon2 = colon1 == std::string_view::npos ? colon1 : rest.find(':', colon1 + 1);
  if (colon2 == std::string_view::npos || rest.find(':', colon2 + 1) != std::string_view::npos) {
    throw EVariationError("--vary " + Abbreviated(variation.text) +
                          ": expected normal:MEAN:SD or uniform:LOW:HIGH after '='");
  }
  const std::string_view kind = rest.substr(0, colon1);
  if (kind == "normal") {
    variation.distribution = TDistribution::Normal;
  } else if (kind == "uniform") {
    variation.distribution = TDistribution::Uniform;
  } else {
    throw EVariationError("--vary " + Abbreviated(variation.text) + ": unknown distribution " +
                          Quoted(kind) + " (normal or uniform)");
  }
  const Number first = ParseNumber(rest.substr(colon1 + 1, colon2 - colon1 - 1), variation.text);
  const Number second = ParseNumber(rest.substr(colon2 + 1), variation.text);
  if (first.percent != second.percent) {
    throw EVariationError("--vary " + Abbreviated(variation.text) +
                          ": both numbers in percent of the field's value, or neither");
  }
  variation.first = first.value;
  variation.second = second.value;
  variation.relative = first.percent;
  if (variation.distribution == TDistribution::Normal && variation.second < 0) {
    throw EVariationError("--vary " + Abbreviated(variation.text) +
                          ": the standard deviation is negative");
  }
  if (variation.distribution == TDistribution::Uniform && variation.second < variation.first) {
    throw EVariationError("--vary " + Abbreviated(variation.text) +
                          ": the upper bound is below the lower");
  }
  return variation;
}

TAbsoluteDistribution InUnitsOfTheField(const TVariation& variation, double nominal) {
  const double scale = variation.relative ? nominal / 100 : 1;
  if (variation.distribution == TDistribution::Normal) {
    return {variation.distribution, variation.first * scale, variation.second * std::abs(scale)};
  }
  const double low = variation.first * scale, high = variation.second * scale;
  return {variation.distribution, std::min(low, high), std::max(low, high)};
}

double Quantile(const TAbsoluteDistribution& d, double p) {
  if (d.distribution == TDistribution::Uniform) return d.first + p * (d.second - d.first);
  return d.first + d.second * StandardNormalQuantile(p);
}

}  // namespace tebus::analysis
