#pragma once

// tebus-cli run: the braking test of the described vehicle for batch work, its result rows as a
// table, TSV, CSV or JSON, with an optional time history and chart.

#include <ostream>

#include "charts/ChartData.h"
#include "charts/SheetContent.h"
#include "cli/CommandLine.h"
#include "cli/Progress.h"
#include "core/FieldTable.h"

namespace tebus::cli {

// Where run reads and writes besides its files.
using charts::ChartData;
using charts::ChartKind;
using charts::ChartWriter;
using charts::NamedSeries;
using charts::SheetWriter;
using charts::TimePoint;

struct RunEnvironment {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // allows the progress line
  ChartWriter writeChart;      // empty when this build draws no charts
  ProgressLine::Clock clock = std::chrono::steady_clock::now;  // of the progress line
  SheetWriter writeSheet;  // calculation sheets; empty when this build draws none
};

// Prepares the fields as the request says (PrepareFields), runs the braking test and prints its
// rows. Returns 0, 1 after a failed run (its message on `err`, with the field and where its text
// came from when a text did not convert), kInterruptedStatus after an interrupt. The history of
// a run that did not end is kept as PATH.partial. Raises EVehicleFileError for a vehicle file
// that cannot be read; UsageError for a chart this build cannot draw, an output that is also an
// input, a warning under --strict or a history too large; OutputFileError for an output file that
// cannot be written; StandardOutputError when a write to `out` failed (the history is then kept as
// after a failed run, unless the reader went away: EPIPE).
int BatchRunCommand(FieldTable& fields, const Request& request, const RunEnvironment& environment);

}  // namespace tebus::cli
