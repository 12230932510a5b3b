#pragma once

// A braking test as a recorder wrote it: a table of samples (time, speed, and where recorded the
// distance, the brake cylinder's and the brake pipe's pressure) in a CSV or TSV file, behind
// whatever lines of its own the recorder writes first.
//
// What is read:
// - bytes: UTF-8 (with or without a byte-order mark), UTF-16 with a byte-order mark, Windows-1250
//   or Latin-1, declared or recognised (RecordEncodingByName, DetectedSingleByteEncoding);
// - the header row: the first line whose cells, split at a tab, ';' or ',' (tried in this order),
//   name a time and a speed column. A column is named in English or Polish, with or without its
//   unit ("Czas [s]", "speed_kmh", "Prędkość (m/s)"), or by the name a mapping gives it
//   (--columns time=Zeit,speed=V_ist). Lines before it are the recorder's and are skipped; one
//   line of units right after it is taken too;
// - the samples: numbers with a decimal comma or a full stop (a full stop where ',' separates
//   the cells), the same mark in every line, the time rising from line to line.
// Every refusal names the file and, where it is one line's fault, the line: "FILE:LINE: reason".

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/VehicleFile.h"
#include "core/VehicleFileReading.h"

namespace tebus::analysis {

// A stop of two minutes sampled at 1 kHz on five channels takes some 5 MB; a file beyond this
// bound is no record of one stop (a whole day's log, a device named by mistake) and is refused
// before it is read.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;

// A record the program refuses: "FILE:LINE: what is wrong", "FILE: what is wrong" (line 0).
class ERecordError : public EVehicleFileError {
  using EVehicleFileError::EVehicleFileError;
};

enum class TRecordEncoding {
  Detect,  // a byte-order mark, else UTF-8 when the bytes are, else the single-byte guess
  Utf8,
  Utf16,  // with its byte-order mark
  Windows1250,
  Latin1,
};

// "utf-8", "utf-16", "windows-1250" (also "cp1250"), "latin-1" (also "iso-8859-1"), "auto", in
// any case; none for another name.
std::optional<TRecordEncoding> RecordEncodingByName(std::string_view name);
std::string_view RecordEncodingName(TRecordEncoding encoding);

// The channels of a record; time and speed are needed, the others are used where recorded.
enum class TChannel { Time, Speed, Distance, Cylinder, Pipe };
inline constexpr std::size_t kChannelCount = 5;

// "time", "speed", "distance", "cylinder", "pipe": the names of --columns.
std::string_view ChannelName(TChannel channel);
std::optional<TChannel> ChannelByName(std::string_view name);

// Columns named by the user: a channel and the header text of its column (compared without case
// and outer blanks).
struct TColumnMapping {
  TChannel channel;
  std::string header;
};

// "time=Zeit,speed=V ist": raises ERecordError (file "--columns", line 0) for an unknown channel,
// a part without '=' or a channel named twice.
std::vector<TColumnMapping> ParseColumnMapping(std::string_view text);

struct TRecordOptions {
  TRecordEncoding encoding = TRecordEncoding::Detect;
  std::vector<TColumnMapping> columns;
};

// One sample, in the units of the program.
struct TMeasuredSample {
  double time = 0;      // s
  double speed = 0;     // km/h
  double distance = 0;  // m; 0 where not recorded
  double cylinder = 0;  // bar; 0 where not recorded
  double pipe = 0;      // bar; 0 where not recorded
};

struct TMeasuredRecord {
  std::string name;  // the file's name as given
  std::vector<TMeasuredSample> samples;
  std::array<bool, kChannelCount> recorded{};        // by TChannel
  TRecordEncoding encoding = TRecordEncoding::Utf8;  // as read
  char separator = ',';
  std::string decimalMark = ".";
  long long headerLine = 0;  // 1-based
  // The line of each sample, for messages about it.
  std::vector<long long> lines;

  bool has(TChannel channel) const { return recorded[static_cast<std::size_t>(channel)]; }
};

// The text of `bytes` as UTF-8, by `encoding` (Detect: see above). Sets `used` to the encoding
// read. Raises ERecordError naming `name` and the line of a byte or unit that is no character.
std::string DecodeRecordText(std::string_view bytes, TRecordEncoding encoding,
                             const std::string& name, TRecordEncoding& used);

// A text that is not UTF-8 and has no byte-order mark: Windows-1250 when it holds a byte that is
// a C1 control in Latin-1 (0x80 to 0x9F, which no text holds) or one of Ą ą Ł ł Ż ż (whose
// Latin-1 bytes are signs no record writes: ¥ ¹ £ ³ ¯ ¿), Latin-1 otherwise. The two agree on ó,
// é, ä, ö, ü and the other letters of the western languages.
TRecordEncoding DetectedSingleByteEncoding(std::string_view bytes);

// The record in `bytes` (the file's content), named `name` in messages. Raises ERecordError.
TMeasuredRecord ParseMeasuredRecord(std::string_view bytes, const std::string& name,
                                    const TRecordOptions& options = {});

// The record file `path`, read whole up to kMaxRecordBytes (a folder, a device or a larger file
// is refused as `texts` words it). Raises EVehicleFileError for a file that cannot be read,
// ERecordError for its content.
TMeasuredRecord ReadMeasuredRecord(const std::string& path, const TVehicleFileReadTexts& texts,
                                   const TRecordOptions& options = {});

}  // namespace tebus::analysis
