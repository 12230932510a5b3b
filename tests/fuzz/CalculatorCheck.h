#pragma once

// What the brake force calculator may leave in its two result fields, whatever it was given.

#include <string>

#include "core/DecimalText.h"
#include "core/FieldTable.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/NumberText.h"

namespace tebus::fuzz {

// "Nacisk" is a number with one decimal (or its exponent form) and "N/Q" a number followed by
// "%"; a failed calculation shows "0" and "0%".
inline void CheckCalculatorResults(FieldTable& fields) {
  const std::string force = fields.ReadText(TVehicleParameters::TotalBlockForce);
  const std::string percentage = fields.ReadText(TVehicleParameters::BrakePercentage);
  if (force == "0") {
    Require(percentage == "0%", "a failed calculation shows 0 and 0%", percentage);
    return;
  }
  const auto number = SplitNumberText(force, DecimalMark());
  Require(number && (number->hasExponent || number->fraction.size() == 1),
          "Nacisk is a number with one decimal", force);
  Require(percentage.ends_with('%') &&
              SplitNumberText(percentage.substr(0, percentage.size() - 1), DecimalMark()),
          "N/Q is a number followed by %", percentage);
}

}  // namespace tebus::fuzz
