#pragma once

// Warnings: what tebus-cli takes as the window would, but a script hardly means (an option given
// twice, a cylinder size the table lacks). Results stay exactly as they are; under --strict a
// warning is an error, so that a batch of vehicles stops at the first doubtful one.

#include <ostream>
#include <string>
#include <vector>

#include "cli/TrackedFields.h"

namespace tebus::cli {

// Writes each warning as "tebus-cli: warning: TEXT" to `err`. Under `strict`, raises UsageError
// once they are all written (if there was one).
void ReportWarnings(const std::vector<std::string>& warnings, bool strict, std::ostream& err);

// The fields the window would take silently although they make no sense: an item index outside
// its list, a cylinder size the size table lacks (the area is then 0), a negative mass or count.
// A text that is no number is left to the computations, which report it.
std::vector<std::string> FieldWarnings(TrackedFields& fields);

}  // namespace tebus::cli
