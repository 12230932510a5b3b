#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "FieldTable.h"

namespace tebus::cli {

// Each command takes the field table (stock texts, preset already applied), its own arguments and
// the two output streams, and returns the exit status.
using Arguments = std::vector<std::string>;

int ForceCommand(FieldTable& fields, const Arguments& args, std::ostream& out);
int TraceCommand(FieldTable& fields, const Arguments& args, std::ostream& out);
int FrictionCommand(const Arguments& args, std::ostream& out);

// Applies every argument as a Member=Value assignment; anything else is a usage error.
void ApplyAssignments(FieldTable& fields, const Arguments& args);

}  // namespace tebus::cli
