#pragma once

// tebus-cli train CONSIST: the braking test of a train described by a consist file
// (core/ConsistFile.h), its rows as run prints a vehicle's (a train of one vehicle prints that
// vehicle's rows), then, in the table and JSON, the declared against the simulated braked-weight
// percentage and each vehicle's delay, filling time and share of the braking force.

#include "cli/BatchRun.h"
#include "cli/CommandLine.h"
#include "core/FieldTable.h"

namespace tebus::cli {

// `stock` holds the stock texts every vehicle of the consist starts from. Returns 0, 1 after a
// failed run, kInterruptedStatus after an interrupt. Raises EVehicleFileError for a consist,
// vehicle or track file that cannot be read or holds a bad line, UsageError as run does.
int TrainCommand(const FieldTable& stock, const Request& request,
                 const RunEnvironment& environment);

}  // namespace tebus::cli
