#pragma once

// Several vehicles braked alone and side by side, each exactly as `tebus-cli run` brakes it:
// its own copy of the fields, a run with the assessment collected through the step probe. The
// command line's `compare` and the window's "Porównaj…" hold the same results.

#include <optional>
#include <string>
#include <vector>

#include "core/Assessment.h"
#include "core/FieldTable.h"

namespace tebus::analysis {

// One vehicle of a comparison and what its run gave.
struct TComparedVehicle {
  std::string name;  // a file's name, or "Member=Value"
  std::vector<TTestAssessment> tests;
  std::optional<std::string> error;  // the message of the error that ended its run
};

// Brakes a copy of `fields`; a failed run keeps the tests done before its error.
TComparedVehicle BrakeVehicle(FieldTable fields, const std::string& name);

// `vehicles[i]` braked under `names[i]`, several at a time; the results in the same order.
std::vector<TComparedVehicle> BrakeVehicles(const std::vector<FieldTable>& vehicles,
                                            const std::vector<std::string>& names);

}  // namespace tebus::analysis
