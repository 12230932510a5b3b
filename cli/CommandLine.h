#pragma once

// The command line of tebus-cli:
//   tebus-cli [OPTION ...] COMMAND [OPTION | ARGUMENT ...]
// An option stands before or after the command, as "--name VALUE" or "--name=VALUE". One table
// (CommandLine.cpp) names every option, says whether it takes a value and which commands accept
// it, and fills the request; a new option is one row there and one member here.

#include <cstdint>
#include <string>
#include <vector>

#include "charts/SheetContent.h"
#include "cli/History.h"
#include "cli/ResultFormats.h"
#include "cli/UsageError.h"
#include "core/Assignment.h"
#include "core/Presets.h"

namespace tebus::cli {

enum class Command {
  None,  // only --help or listings
  Run,
  Force,
  Trace,
  Friction,
  Compare,
  Study,
  Vehicle,
  Etcs,
  Train,
  Measured,
};

// etcs: what the ETCS conversion model takes beyond the vehicle, as typed (numbers read under the
// decimal mark by the command); empty: not given.
struct EtcsOptions {
  std::string lambda;    // --lambda: none, the vehicle's own from its run
  std::string length;    // --length, m
  std::string position;  // --position P|G
  std::string category;  // --category passenger|freight
  std::string kv, kr, kt;
};

// measured: what is read of the records and done with them. Numbers as typed, read under the
// decimal mark; empty: not given.
struct MeasuredOptions {
  std::string nominal;   // km/h: the distances corrected to this speed
  std::string gradient;  // ‰: the records' gradient, corrected to level track
  std::string start;     // s: the braking start on the records' clock
  std::string fit;       // Member[,Member…]
  bool fitCurve = false;
  std::string encoding;          // as RecordEncodingByName takes it; empty: recognised
  std::string columns;           // channel=header,…
  std::string writeVehiclePath;  // the calibrated vehicle file; empty: none
};

// Everything the command line asks for. Each command reads the members it accepts options for.
struct Request {
  Command command = Command::None;
  bool help = false;
  bool version = false;
  bool listPresets = false;
  bool listMaterials = false;

  std::string decimalMark = ",";              // one character
  const TVehiclePreset* preset = nullptr;     // none: the stock vehicle
  std::vector<std::string> vehicleFiles;      // read in order, after the preset
  std::vector<TAssignment> assignments;       // after the files; --speed and --sweep in place
  ResultFormat format = ResultFormat::Table;  // run
  ECsvStyle csvStyle = ECsvStyle::Rfc4180;    // how --format csv writes
  std::string historyPath;                    // empty: none
  std::string trackPath;                      // run, trace: the gradient profile; empty: none
  long long sampleMilliseconds = kDefaultSampleMilliseconds;
  std::string plotPath;                      // empty: none
  std::string sheetPath;                     // run: the calculation sheet, .pdf; empty: none
  charts::TSheetTitleBlock sheetTitleBlock;  // run: --sheet-field NAME=TEXT
  // A command's own: friction's M V K T, compare's files, train's consist file.
  std::vector<std::string> arguments;
  bool forceLarge = false;  // write a history however large it would be
  bool strict = false;      // a warning is an error (exit status 2)
  // What the command line holds that is allowed but likely not meant (an option given twice,
  // one without effect), for standard error.
  std::vector<std::string> warnings;
  // run: the adhesion demand above which a test is warned of, as typed (read under the decimal
  // mark); empty: the usual design limit.
  std::string adhesionLimit;
  // run: the speed (km/h) from which the adhesion demand is read against the limit, as typed;
  // empty: kDefaultAdhesionFloor.
  std::string adhesionFloor;
  // compare: one Member=V1/V2/… (the variants); study: Member=DISTRIBUTION:A:B each.
  std::vector<std::string> variations;
  long long samples = 1000;    // study
  std::uint64_t seed = 1;      // study
  unsigned threads = 0;        // study; 0: one per core of the machine
  std::string samplesCsvPath;  // study; empty: none
  bool tornado = false;        // study: the one-at-a-time sensitivity too
  EtcsOptions etcs;
  MeasuredOptions measured;  // measured
};

// Raises UsageError naming what is wrong: an unknown option or command, an option the command
// does not take, a missing or bad value, a wrong count of friction arguments, a compare without
// two vehicles to compare; EAssignmentError for a bad assignment.
Request ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();
// "tebus-cli 0.1.0.198".
std::string VersionText();

}  // namespace tebus::cli
