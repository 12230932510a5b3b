#pragma once

// tebus-cli study: a seeded Monte Carlo study of one vehicle (analysis/Study.h). Each --vary
// draws a field from a distribution; every sample brakes once from the test speed. Prints the
// percentiles of the distance, time, braked-weight percentages and peak adhesion demand, and
// the failed samples by their error; with --tornado the one-at-a-time sensitivity of the
// distance. The output depends on the seed alone, never on the number of threads.

#include "cli/BatchRun.h"

namespace tebus::cli {

// Returns 0, or 1 when every sample failed. Raises EVariationError or UsageError for a bad --vary,
// EVehicleFileError for a bad vehicle file, OutputFileError for a --samples-csv or chart that
// cannot be written.
int StudyCommand(FieldTable& fields, const Request& request, const RunEnvironment& environment);

}  // namespace tebus::cli
