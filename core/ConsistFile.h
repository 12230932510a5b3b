#pragma once

// Consist files: a train as the vehicles it is made of, front first, and the settings of its
// braking test. UTF-8 text written by the rules of vehicle files (VehicleFile.h): blank lines and
// '#' comments are skipped, a value in double quotes keeps blanks, '#' and escapes, a
// "DecimalMark = ," line says which mark the file's numbers are written with, and the file is
// read up to kMaxVehicleFileBytes.
//
//   # Twenty wagons behind a locomotive
//   DecimalMark = ,
//   BrakePipeSpeed = 250          # m/s; inf: every vehicle brakes at once
//   TestSpeed = 100
//   unbraked 80 length 19,5       # t of mass without a modelled brake
//   vehicle 412Za-L.txt count 20 length 14
//   vehicle "wagon with blanks.txt"
//
// A vehicle line names a vehicle file, relative to the consist file's folder, with how many such
// vehicles follow one another and each one's length over buffers. Settings: BrakePipeSpeed,
// TestSpeed, SpeedSweep, Gradient (‰) or Track (a track file, relative as a vehicle's path).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Assignment.h"
#include "core/VehicleFile.h"
#include "core/VehicleFileReading.h"

namespace tebus {

// A consist file the program refuses: "FILE:LINE: what is wrong", as a vehicle file's message.
class EConsistFileError : public EVehicleFileError {
  using EVehicleFileError::EVehicleFileError;
};

// What a consist holds at most: more vehicles or a longer train is refused with the reason.
inline constexpr long long kMostTrainVehicles = 500;
inline constexpr double kLongestTrain = 1500;  // m over buffers

// The length over buffers of a vehicle line, and of an unbraked mass's line, without "length".
inline constexpr double kDefaultVehicleLength = 14;   // m: a two-axle wagon
inline constexpr double kDefaultUnbrakedLength = 20;  // m: a locomotive

// The brake pipe's pressure drop travels along the train at this speed without a setting.
inline constexpr double kDefaultBrakePipeSpeed = 250;  // m/s

// One line of the train: `count` vehicles of one vehicle file, or a mass without a brake.
struct TConsistGroup {
  bool braked = true;        // a vehicle file; otherwise a mass without a modelled brake
  std::string path;          // the vehicle file as the line names it
  std::string resolvedPath;  // the same, relative to the consist file's folder
  long long count = 1;       // vehicles of this line, one behind the other
  double length = kDefaultVehicleLength;  // m over buffers, of each
  float mass = 0;                         // t, of an unbraked line
  std::string source;                     // "consist.txt:5"
};

struct TConsist {
  std::vector<TConsistGroup> groups;  // front first
  // The test settings of the lines TestSpeed, SpeedSweep and Gradient, in file order, each naming
  // its line, their number texts in the mark in force.
  std::vector<TAssignment> settings;
  double brakePipeSpeed = kDefaultBrakePipeSpeed;  // m/s, may be infinite
  std::string trackPath;          // the track file as the line names it; empty: none
  std::string resolvedTrackPath;  // the same, relative to the consist file's folder
  std::string trackSource;        // the line of Track
  std::string bytes;              // the file as read (ReadConsistFile), which a sheet hashes
};

// The consist of a consist file's text. `fileName` names it in messages and is the folder its
// relative paths are taken from. Raises EConsistFileError naming the first bad line: an unknown
// word, a count that is no whole number from 1 up, a length or mass that is no positive number,
// a pipe speed that is no positive number or inf, a second setting, both Gradient and Track;
// and for the file as a whole (line 0) a consist without a braked vehicle, more than
// kMostTrainVehicles vehicles or a train longer than kLongestTrain.
TConsist ParseConsistFile(std::string_view content, const std::string& fileName);

// The consist file `path`, read as a vehicle file is (at most kMaxVehicleFileBytes, no folder or
// device), the refusals worded by `texts`.
TConsist ReadConsistFile(const std::string& path, const TVehicleFileReadTexts& texts);

// How many vehicles the consist holds (braked and unbraked), and its length, m.
long long VehicleCount(const TConsist& consist);
double TrainLength(const TConsist& consist);

// `path` as a path from the folder of `fileName`: itself when absolute.
std::string PathBeside(const std::string& fileName, const std::string& path);

// The text of a consist file holding `consist` (its groups' paths as they were named), read back
// by ParseConsistFile to the same consist; numbers with the mark in force, which its DecimalMark
// line names.
std::string ConsistFileText(const TConsist& consist);

}  // namespace tebus
