#include "core/TrackProfile.h"
#include "core/TextLines.h"

#include <algorithm>
#include <utility>

#include "core/DecimalText.h"
#include "core/Quoted.h"

namespace tebus {

TTrackProfile::TTrackProfile(std::vector<TTrackSegment> segments) {
  if (segments.empty()) return;
  if (segments.front().start > 0) segments.insert(segments.begin(), segments_.front());
  segments_ = std::move(segments);
  highestFrom_.assign(segments_.size(), 0);
  float highest = segments_.back().gradient;
  for (std::size_t i = segments_.size(); i-- > 0;) {
    highest = std::max(highest, segments_[i].gradient);
    highestFrom_[i] = highest;
  }
  level_ = std::ranges::all_of(segments_, [](const TTrackSegment& s) { return s.gradient == 0; });
}

TTrackProfile UniformTrack(float gradient, std::string_view text) {
  return TTrackProfile({{.start = 0, .gradient = gradient, .text = std::string(text)}});
}

namespace {

constexpr std::string_view kTrackByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTrackBlanks = " \t\r\f\v";

// The value between Polish quotation marks: „abc”.
std::string PolishQuoted(std::string_view text) {
  return "\u201E" + Abbreviated(text) + "\u201D";
}

// The words of a line without its comment, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  std::size_t at = line.find_first_not_of(kTrackBlanks);
  while (at != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(kTrackBlanks, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(kTrackBlanks, end);
  }
  return words;
}

// A number of the line in single precision, under the decimal mark in force. `distance`: the
// line's first number, else its gradient.
float SingleNumber(std::string_view text, bool distance) {
  const std::string what = distance ? "the distance " : "the gradient ";
  const std::string polish = distance ? "odległość " : "pochylenie ";
  try {
    return ToSingle(ParseDecimal(text));
  } catch (const EConvertError&) {
    throw ETrackLineError(what + Quoted(text) + " is not a number",
                          polish + PolishQuoted(text) + " nie jest liczbą");
  } catch (const EOverflow&) {
    throw ETrackLineError(
        what + Quoted(text) + " is beyond the single-precision range",
        polish + PolishQuoted(text) + " wykracza poza zakres liczb pojedynczej precyzji");
  }
}

// Why a file is not UTF-8 text, in Polish.
std::string PolishForeignEncoding(std::string_view reason) {
  return std::string(reason.substr(0, reason.find(' '))) + " zamiast UTF-8; zapisz plik jako UTF-8";
}

}  // namespace

ETrackFileError::ETrackFileError(const std::string& fileName, long long line,
                                 const std::string& reason, const std::string& windowReason)
    : EVehicleFileError(fileName, line, reason),
      windowMessage_(EVehicleFileError(fileName, line, windowReason).message()) {}

TTrackSegment TrackSegment(std::string_view distance, std::string_view gradient,
                           const TTrackSegment* previous) {
  TTrackSegment segment{.start = SingleNumber(distance, true),
                        .gradient = SingleNumber(gradient, false),
                        .text = std::string(gradient),
                        .distanceText = std::string(distance)};
  if (!(segment.start >= 0)) {
    throw ETrackLineError("the distance " + Quoted(distance) + " is negative",
                          "odległość " + PolishQuoted(distance) + " jest ujemna");
  }
  if (previous != nullptr && !(segment.start > previous->start)) {
    throw ETrackLineError("the distance " + Quoted(distance) +
                              " is not beyond the one of the line before; the distances must grow",
                          "odległość " + PolishQuoted(distance) +
                              " nie jest większa niż w wierszu wyżej; odległości muszą rosnąć");
  }
  return segment;
}

namespace {

TTrackSegment Segment(std::string_view line, const TTrackSegment* previous) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() != 2) {
    const std::string_view written(
        words.front().data(), words.back().data() + words.back().size() - words.front().data());
    throw ETrackLineError(
        "expected DISTANCE_M GRADIENT_PERMILLE, not " + Quoted(written),
        "oczekiwano dwóch liczb, odległości [m] i pochylenia [‰], a nie " + PolishQuoted(written));
  }
  return TrackSegment(words[0], words[1], previous);
}

}  // namespace

std::vector<TTrackSegment> ParseTrackLines(std::string_view content, const std::string& fileName) {
  if (content.starts_with(kTrackByteOrderMark)) content.remove_prefix(kTrackByteOrderMark.size());
  if (const std::string_view foreign = ForeignEncoding(content); !foreign.empty()) {
    throw ETrackFileError(fileName, 0, std::string(foreign), PolishForeignEncoding(foreign));
  }
  std::vector<TTrackSegment> segments;
  long long lineNumber = 0;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    ++lineNumber;
    if (line.find('\0') != std::string_view::npos) {
      throw ETrackFileError(fileName, lineNumber,
                            "a NUL byte, which no text holds; not a track file",
                            "bajt NUL, którego nie ma w żadnym tekście; to nie jest plik trasy");
    }
    if (Words(line).empty()) continue;
    try {
      segments.push_back(Segment(line, segments.empty() ? nullptr : &segments.back()));
    } catch (const ETrackLineError& fault) {
      throw ETrackFileError(fileName, lineNumber, fault.message(), fault.windowMessage());
    }
  }
  if (segments.empty()) {
    throw ETrackFileError(fileName, 0, "no line DISTANCE_M GRADIENT_PERMILLE; not a track file",
                          "żadnego wiersza z odległością i pochyleniem; to nie jest plik trasy");
  }
  return segments;
}

TTrackProfile ParseTrackFile(std::string_view content, const std::string& fileName) {
  return TTrackProfile(ParseTrackLines(content, fileName));
}

TTrackProfile ReadTrackFile(const std::string& path, const TVehicleFileReadTexts& texts) {
  const TBoundedText file = ReadBoundedText(path, texts);
  return ParseTrackFile(file.bytes, file.name);
}

}  // namespace tebus
