#pragma once

// The gradient of the track a test brakes on: a list of distances from the braking start, each
// with the gradient in ‰ (positive uphill) that holds from there to the next. Level before the
// first distance. The field "Gradient" is the profile of one segment from 0 m; a track file
// (`tebus-cli --track`) gives one line per segment:
//
//   # DISTANCE_M GRADIENT_PERMILLE
//   0      -5
//   120    -12,5
//   400,5  0
//
// Numbers are written with the decimal mark in force and separated by blanks; blank lines and
// '#' comments are skipped. Distances and gradients are held in single precision, as the run
// holds every value it reads once.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/VehicleFile.h"
#include "core/VehicleFileReading.h"

namespace tebus {

struct TTrackSegment {
  float start = 0;     // m from the braking start
  float gradient = 0;  // ‰, positive uphill
  // The gradient as written, for messages: "-12,5".
  std::string text;
  // The distance as written: "120" (empty for the level segment put before a first distance).
  std::string distanceText = {};
};

class TTrackProfile {
 public:
  // Level track.
  TTrackProfile() = default;
  // `segments` with strictly increasing starts from 0 m up (what ParseTrackFile gives).
  explicit TTrackProfile(std::vector<TTrackSegment> segments);

  // Whether the gradient is 0 everywhere: a run on it computes nothing for the gradient.
  bool level() const { return level_; }
  const std::vector<TTrackSegment>& segments() const { return segments_; }

  // Where the vehicle is: the segment under it, found in constant time per step as the vehicle
  // moves forward (it may also move back, at a cost per segment passed).
  class Position {
   public:
    explicit Position(const TTrackProfile& track) : track_(&track) {}

    // The gradient at `distance` (m), and the position moved to that distance.
    float GradientAt(float distance) {
      const std::vector<TTrackSegment>& segments = track_->segments_;
      while (segment_ + 1 < segments.size() && distance >= segments[segment_ + 1].start) {
        ++segment_;
      }
      while (segment_ > 0 && distance < segments[segment_].start) --segment_;
      return segments[segment_].gradient;
    }

    // The segment of the last GradientAt.
    const TTrackSegment& segment() const { return track_->segments_[segment_]; }
    // Whether no later segment is less steep downhill (has a higher gradient) than this one.
    bool SteepestFromHere() const {
      return track_->highestFrom_[segment_] <= track_->segments_[segment_].gradient;
    }
    // Back to the braking start.
    void Reset() { segment_ = 0; }

   private:
    const TTrackProfile* track_;
    std::size_t segment_ = 0;
  };

 private:
  // Never empty: a level segment from 0 m stands before a first distance above 0.
  std::vector<TTrackSegment> segments_{TTrackSegment{.start = 0, .gradient = 0, .text = "0"}};
  std::vector<float> highestFrom_{0};  // of each segment, the highest gradient from it on
  bool level_ = true;
};

// A track file the program refuses; its message is "FILE:LINE: what is wrong", as a vehicle
// file's is, and the window's the same in Polish.
class ETrackFileError : public EVehicleFileError {
 public:
  using EVehicleFileError::EVehicleFileError;
  ETrackFileError(const std::string& fileName, long long line, const std::string& reason,
                  const std::string& windowReason);
  const std::string& windowMessage() const override {
    return windowMessage_.empty() ? message() : windowMessage_;
  }

 private:
  std::string windowMessage_;
};

// A line of a track, or a row of the window's table of segments, the program refuses: what is
// wrong with it, in English and in Polish, without naming where it stands.
class ETrackLineError : public Exception {
 public:
  ETrackLineError(const std::string& reason, std::string windowReason)
      : Exception(reason), windowMessage_(std::move(windowReason)) {}
  const std::string& windowMessage() const override { return windowMessage_; }

 private:
  std::string windowMessage_;
};

// The segment of a line whose two numbers are `distance` and `gradient` (texts under the decimal
// mark in force), after `previous` (none for the first line). Raises ETrackLineError for a
// number that is none or beyond the single-precision range, a negative distance, or one not
// beyond the previous line's.
TTrackSegment TrackSegment(std::string_view distance, std::string_view gradient,
                           const TTrackSegment* previous);

// The segments of a track file's lines, as written (ParseTrackFile's profile is made of them).
std::vector<TTrackSegment> ParseTrackLines(std::string_view content, const std::string& fileName);

// The profile of a track file's text. Each line holds a distance of at least 0 m, greater than
// the line before, and a gradient; both numbers under the decimal mark in force and within the
// single-precision range. Raises ETrackFileError naming `fileName` and the first bad line; a
// file without any segment is refused too.
TTrackProfile ParseTrackFile(std::string_view content, const std::string& fileName);

// The profile of the track file `path`, read as a vehicle file is (ReadVehicleFile: at most
// kMaxVehicleFileBytes, no folder or device), the refusals worded by `texts`. Raises
// EVehicleFileError for a file that cannot be read, ETrackFileError for a bad line.
TTrackProfile ReadTrackFile(const std::string& path, const TVehicleFileReadTexts& texts);

// The one-segment profile of a gradient text (the field "Gradient"), whose value `gradient` is
// already converted.
TTrackProfile UniformTrack(float gradient, std::string_view text);

}  // namespace tebus
