#pragma once

// The commands of tebus-cli but run (BatchRun.h). Each takes the request of the command line and
// a field table with the window's stock texts, and returns the exit status.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/CommandLine.h"
#include "cli/TrackedFields.h"
#include "core/FieldTable.h"
#include "core/TrackProfile.h"
#include "core/VehicleFileReading.h"

namespace tebus::cli {

// The last vehicle file a request read, as read.
struct ReadVehicle {
  std::string path;  // as given; "-" for standard input
  TVehicleFileContent content;
};

// Writes what the request asks for into the fields, in this order: the preset, the vehicle files,
// the assignments, crediting each write to where it came from. Every file is read and checked
// before the first write, so that a bad line changes nothing. Returns the last file read, none
// when no file was named. Raises EVehicleFileError for a file that cannot be read or holds a
// bad line.
std::optional<ReadVehicle> PrepareFields(TrackedFields& fields, const Request& request);

// PrepareFields, then the warnings about the fields on `err` (FieldWarnings); raises UsageError
// under --strict when there is one.
std::optional<ReadVehicle> PrepareAndCheckFields(TrackedFields& fields, const Request& request,
                                                 std::ostream& err);

// Whether the fields hold exactly what the vehicle file gives over the stock vehicle: the
// inputs and test settings of that file and nothing else.
bool FieldsAreTheFile(FieldTable& fields, const ReadVehicle& file);

// The track of --track, read and checked whole; none without the option. The field Gradient must
// then give no gradient of its own (0, as a file of the program names it). Raises
// EVehicleFileError for a file that cannot be read, ETrackFileError for a bad line, UsageError
// when Gradient is set as well.
std::optional<TTrackProfile> ReadTrack(const Request& request, TrackedFields& fields);

// "tebus-cli: the history of the unfinished run is kept in 'h.csv.partial'", for a history kept
// under `partialPath` after a run that did not end; empty for a device written directly.
std::string PartialHistoryNote(const std::string& historyPath, const std::string& partialPath);

int ForceCommand(FieldTable& fields, const Request& request, std::ostream& out, std::ostream& err);
// Prints the run's reports one per line, an error as the last line "Error MESSAGE" (status 1).
// An interrupt ends it after the report it came in, with status kInterruptedStatus.
int TraceCommand(FieldTable& fields, const Request& request, std::ostream& out, std::ostream& err);
// The coefficient on `out`; an error of its computation on `err` (status 1). Raises UsageError
// for an argument that is no number under the decimal mark.
int FrictionCommand(const Request& request, std::ostream& out, std::ostream& err);
// The vehicle file of the fields as the request prepares them (VehicleFileText) on `out`: the
// text whose SHA-256 the calculation sheet of the same request prints, unless the vehicle is one
// file as read.
int VehicleCommand(FieldTable& fields, const Request& request, std::ostream& out,
                   std::ostream& err);

}  // namespace tebus::cli
