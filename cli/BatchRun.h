#pragma once

// tebus-cli run: the braking test of the described vehicle for batch work, its result rows as a
// table, TSV, CSV or JSON, with an optional time history and chart.

#include <ostream>
#include <string>
#include <vector>

#include "ChartData.h"
#include "Commands.h"
#include "FieldTable.h"
#include "ResultFormats.h"

namespace tebus::cli {

// What the arguments of run ask for.
struct RunRequest {
  ResultFormat format = ResultFormat::Table;
  std::vector<std::string> vehicleFiles;  // applied in order, before `assignments`
  std::vector<std::string> assignments;   // Member=Value, with --speed and --sweep in place
  std::string historyPath;                // empty: none
  long long sampleMilliseconds = 100;
  std::string plotPath;  // empty: none
  bool help = false;
};

// Raises UsageError for an unknown option, a missing or bad value.
RunRequest ParseRunArguments(const Arguments& args);

// Where run reads and writes besides its files.
struct RunEnvironment {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // allows the progress line
  ChartWriter writeChart;      // empty when this build draws no charts
};

// Applies the vehicle files and assignments to `fields` (preset already applied), runs the
// braking test and prints its rows. Returns 0, or 1 after a failed run (its message on `err`).
// Raises UsageError for a bad command line or vehicle file, OutputFileError for an output file
// that cannot be written.
int BatchRunCommand(FieldTable& fields, const Arguments& args, const RunEnvironment& environment);

// Reads a vehicle file ("-": standard input). Raises UsageError when it cannot be read.
std::string ReadVehicleFileText(const std::string& path);

}  // namespace tebus::cli
