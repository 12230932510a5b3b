#pragma once

// An output named like one of the inputs (`--vehicle wagon.txt --history wagon.txt`) would
// replace the file the vehicle was read from. Such a command line is refused before anything is
// read or written.

#include "cli/CommandLine.h"

namespace tebus::cli {

// Raises UsageError naming both roles when two of the files `request` names are one file (see
// SameFile) and at least one of them is written: the vehicle files, the track, the history, the
// name a failed run's history is kept under (PATH.partial), the chart, a study's samples and the
// vehicle files of compare.
void RefuseOutputsOverInputs(const Request& request);

}  // namespace tebus::cli
