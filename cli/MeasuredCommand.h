#pragma once

// tebus-cli measured RECORD…: recorded stops read, evaluated as the assessment evaluates a
// simulated one, corrected to a nominal speed and to level track, put beside the vehicle's
// simulated stop from the same v0 and, with --fit, the vehicle calibrated to them.

#include "cli/BatchRun.h"
#include "cli/CommandLine.h"
#include "core/FieldTable.h"

namespace tebus::cli {

// Prints the evaluation in the request's format, draws the overlay with --plot and writes the
// calibrated vehicle with --write-vehicle. Returns 0. Raises EVehicleFileError for a vehicle
// file or a record that cannot be read (analysis::ERecordError for a record's content),
// UsageError for a bad option value or an output that is also an input, ECalibrationError for a
// fit that cannot be made, OutputFileError for an output that cannot be written.
int MeasuredCommand(FieldTable& fields, const Request& request, const RunEnvironment& environment);

}  // namespace tebus::cli
