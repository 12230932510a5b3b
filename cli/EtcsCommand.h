#pragma once

// tebus-cli etcs: the ETCS conversion model of a braked-weight percentage beside the vehicle's
// simulated stop (analysis/EtcsComparison.h), as a table, CSV or JSON, with the stops' chart.

#include "cli/BatchRun.h"
#include "cli/CommandLine.h"
#include "core/FieldTable.h"

namespace tebus::cli {

// Prepares the fields as run does, brakes the vehicle once from the test speed and prints the
// model and the stops. Returns 0, or 1 when the run gives no λ and none is given, or the
// vehicle's run failed (its message on `err`, after the output). Raises UsageError for a number
// of its options that does not read, EVehicleFileError and ETrackFileError as run does,
// OutputFileError for a chart that cannot be written.
int EtcsCommand(FieldTable& fields, const Request& request, const RunEnvironment& environment);

}  // namespace tebus::cli
