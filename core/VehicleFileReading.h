#pragma once

// Reading a vehicle file from disk, for the window and tebus-cli alike. A vehicle is some
// twenty-five lines, so a file is read up to kMaxVehicleFileBytes only: a device or a huge file
// named by mistake is refused with the reason, not read until memory runs out, and a folder is
// refused with the system's reason. What is read is then checked whole (ParseVehicleFile).

#include <string>
#include <vector>

#include "core/Assignment.h"
#include "core/VehicleFile.h"

namespace tebus {

// How a program words the refusals of ReadVehicleFile, each in its own language. A refusal is an
// EVehicleFileError "WHERE: REASON" (line 0), a bad line one "FILE:LINE: what is wrong".
struct TVehicleFileReadTexts {
  // The name of standard input when "-" stands for it ("standard input"), also in the messages
  // about its lines. Empty: "-" is a file of that name.
  std::string standardInput;
  // WHERE for a file that cannot be opened or read, a folder and a device, from the file's name.
  std::string (*unreadable)(const std::string& name);
  // WHERE for a file larger than kMaxVehicleFileBytes.
  std::string (*oversized)(const std::string& name);
  std::string deviceReason;     // REASON for a device
  std::string oversizedReason;  // REASON for a larger file
  // The system's reason for the errno `error`, as the program words it.
  std::string (*systemReason)(int error);
};

// The assignments of the vehicle file `path` ("-": standard input, see above) in file order, each
// naming its line; list indices checked as `check` says. Touches no field. Raises
// EVehicleFileError when the file cannot be read, is a folder, a device (standard input may be
// a terminal or a pipe) or larger than kMaxVehicleFileBytes, or has a bad line.
std::vector<TAssignment> ReadVehicleFile(const std::string& path,
                                         const TVehicleFileReadTexts& texts,
                                         TItemIndexCheck check = TItemIndexCheck::Any);

// A vehicle file as read: its bytes, which a save keeps where nothing changed and a sheet hashes,
// and its assignments.
struct TVehicleFileContent {
  std::string bytes;
  std::vector<TAssignment> assignments;
};

// The bytes of the file `path` as ReadVehicleFile reads them, refused as it refuses a file that
// is no vehicle, with the name its messages give the file; for other files of the same kind
// (track files). Files of another kind and size (test records) give their own bound: `texts`
// then words "larger than" with it.
struct TBoundedText {
  std::string name;
  std::string bytes;
};
TBoundedText ReadBoundedText(const std::string& path, const TVehicleFileReadTexts& texts,
                             std::size_t maxBytes = kMaxVehicleFileBytes);

// ReadVehicleFile, also giving the bytes read.
TVehicleFileContent ReadVehicleFileContent(const std::string& path,
                                           const TVehicleFileReadTexts& texts,
                                           TItemIndexCheck check = TItemIndexCheck::Any);

}  // namespace tebus
