#include "analysis/MeasuredRecord.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/Quoted.h"
#include "core/TextLines.h"
#include "core/Utf8.h"

namespace tebus::analysis {

namespace {

using namespace std::string_view_literals;

// Windows-1250 from 0x80 to 0xFF; 0 where the code page leaves a byte undefined.
constexpr std::array<char16_t, 128> kWindows1250 = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Counts lines as a text is decoded, so that a fault names the line a reader sees it on.
struct LineCounter {
  long long line = 1;
  bool afterReturn = false;
  void Take(char32_t c) {
    if (c == '\n') {
      if (!afterReturn) ++line;
      afterReturn = false;
    } else if (c == '\r') {
      ++line;
      afterReturn = true;
    } else {
      afterReturn = false;
    }
  }
};

[[noreturn]] void RefuseNul(const std::string& name, long long line) {
  throw ERecordError(name, line, "a NUL byte, which no text holds; not a record");
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian, const std::string& name) {
  if (bytes.size() % 2 != 0) {
    throw ERecordError(name, 0, "UTF-16 text of an odd number of bytes (cut short?)");
  }
  std::string text;
  text.reserve(bytes.size());
  LineCounter counter;
  const auto unit = [&](std::size_t at) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[at]);
    const auto b = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const char16_t first = unit(at);
    char32_t c = first;
    if (first >= 0xD800 && first <= 0xDBFF) {
      const char16_t second = at + 2 < bytes.size() ? unit(at + 2) : 0;
      if (!(second >= 0xDC00 && second <= 0xDFFF)) {
        throw ERecordError(name, counter.line, "a lone UTF-16 surrogate, which is no character");
      }
      c = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
      at += 2;
    } else if (first >= 0xDC00 && first <= 0xDFFF) {
      throw ERecordError(name, counter.line, "a lone UTF-16 surrogate, which is no character");
    }
    if (c == 0) RefuseNul(name, counter.line);
    counter.Take(c);
    AppendUtf8(text, c);
  }
  return text;
}

std::string DecodeSingleByte(std::string_view bytes, TRecordEncoding encoding,
                             const std::string& name) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  LineCounter counter;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    char32_t c = b;
    if (b >= 0x80 && encoding == TRecordEncoding::Windows1250) {
      c = kWindows1250[b - 0x80];
      if (c == 0) {
        throw ERecordError(name, counter.line,
                           "the byte 0x" + std::string(1, "0123456789ABCDEF"[b >> 4]) +
                               std::string(1, "0123456789ABCDEF"[b & 15]) +
                               ", which Windows-1250 leaves undefined");
      }
    }
    if (c == 0) RefuseNul(name, counter.line);
    counter.Take(c);
    AppendUtf8(text, c);
  }
  return text;
}

// The line of the first byte of `bytes` that does not belong to a UTF-8 character; 0 when all
// do. A NUL byte counts as such a byte.
long long FirstNonUtf8Line(std::string_view bytes) {
  LineCounter counter;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = WellFormedUtf8Length(bytes.substr(at));
    if (length == 0 || bytes[at] == '\0') return counter.line;
    counter.Take(static_cast<unsigned char>(bytes[at]));
    at += length;
  }
  return 0;
}

// Lower case, without the diacritics of Polish (and of the western letters a header may hold),
// '_' and '-' as blanks, blanks collapsed and trimmed: "Prędkość_V" is "predkosc v".
std::string Normalised(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 24> kFolded = {{
      {"ą", 'a'}, {"Ą", 'a'}, {"ć", 'c'}, {"Ć", 'c'}, {"ę", 'e'}, {"Ę", 'e'},
      {"ł", 'l'}, {"Ł", 'l'}, {"ń", 'n'}, {"Ń", 'n'}, {"ó", 'o'}, {"Ó", 'o'},
      {"ś", 's'}, {"Ś", 's'}, {"ź", 'z'}, {"Ź", 'z'}, {"ż", 'z'}, {"Ż", 'z'},
      {"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"é", 'e'}, {"è", 'e'}, {"ß", 's'},
  }};
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    std::size_t length = 1;
    if (static_cast<unsigned char>(c) >= 0x80) {
      length = std::max<std::size_t>(1, FirstUtf8Character(text.substr(at)).size());
      const std::string_view character = text.substr(at, length);
      c = '?';
      for (const auto& [from, to] : kFolded) {
        if (character == from) c = to;
      }
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == '_' || c == '-' || c == '\t' || c == '"') {
      c = ' ';
    }
    at += length;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Alias {
  TChannel channel;
  std::string_view name;  // normalised
};

// The names a column is recognised by, normalised, without their units.
constexpr std::array kAliases = {
    Alias{TChannel::Time, "time"},
    Alias{TChannel::Time, "czas"},
    Alias{TChannel::Time, "t"},
    Alias{TChannel::Speed, "speed"},
    Alias{TChannel::Speed, "velocity"},
    Alias{TChannel::Speed, "predkosc"},
    Alias{TChannel::Speed, "v"},
    Alias{TChannel::Distance, "distance"},
    Alias{TChannel::Distance, "droga"},
    Alias{TChannel::Distance, "s"},
    Alias{TChannel::Cylinder, "cylinder"},
    Alias{TChannel::Cylinder, "cylinder pressure"},
    Alias{TChannel::Cylinder, "brake cylinder"},
    Alias{TChannel::Cylinder, "c"},
    Alias{TChannel::Cylinder, "bc"},
    Alias{TChannel::Cylinder, "cylinder hamulcowy"},
    Alias{TChannel::Cylinder, "cisnienie w cylindrze"},
    Alias{TChannel::Cylinder, "silownik"},
    Alias{TChannel::Pipe, "pipe"},
    Alias{TChannel::Pipe, "pipe pressure"},
    Alias{TChannel::Pipe, "brake pipe"},
    Alias{TChannel::Pipe, "pg"},
    Alias{TChannel::Pipe, "bp"},
    Alias{TChannel::Pipe, "przewod"},
    Alias{TChannel::Pipe, "przewod hamulcowy"},
    Alias{TChannel::Pipe, "cisnienie w przewodzie"},
};

struct Unit {
  TChannel channel;
  std::string_view name;  // normalised; empty: the channel's own unit, unwritten
  double factor;          // to the program's unit
};

// The units a column may be in; the first of each channel is the program's own.
constexpr std::array kUnits = {
    Unit{TChannel::Time, "s", 1},          Unit{TChannel::Time, "ms", 0.001},
    Unit{TChannel::Speed, "km/h", 1},      Unit{TChannel::Speed, "kmh", 1},
    Unit{TChannel::Speed, "m/s", 3.6},     Unit{TChannel::Distance, "m", 1},
    Unit{TChannel::Distance, "km", 1000},  Unit{TChannel::Cylinder, "bar", 1},
    Unit{TChannel::Cylinder, "kpa", 0.01}, Unit{TChannel::Pipe, "bar", 1},
    Unit{TChannel::Pipe, "kpa", 0.01},
};

std::string_view UnitList(TChannel channel) {
  switch (channel) {
    case TChannel::Time:
      return "s or ms";
    case TChannel::Speed:
      return "km/h or m/s";
    case TChannel::Distance:
      return "m or km";
    default:
      return "bar or kPa";
  }
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The cells of a line, split at `separator`; a cell in double quotes may hold the separator and
// doubled quotes.
std::vector<std::string> Cells(std::string_view line, char separator) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"' && Trimmed(cell).empty()) {
      cell.clear();
      quoted = true;
    } else if (c == separator) {
      cells.emplace_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.emplace_back(Trimmed(cell));
  return cells;
}

// A header cell split into its name and its unit: "Czas [s]", "v (km/h)", "speed_kmh".
struct HeaderCell {
  std::string name;  // normalised
  std::string unit;  // normalised; empty when none is written
};

HeaderCell SplitHeader(std::string_view cell) {
  std::string text = Normalised(cell);
  for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
    const std::size_t start = text.rfind(open);
    if (start != std::string::npos && text.back() == close) {
      const std::string unit(
          Trimmed(std::string_view(text).substr(start + 1, text.size() - start - 2)));
      return {std::string(Trimmed(std::string_view(text).substr(0, start))), unit};
    }
  }
  // The column names of a history the program writes itself: "speed_kmh", "time_s".
  for (const Unit& unit : kUnits) {
    const std::string suffix = " " + std::string(unit.name);
    if (text.size() > suffix.size() && text.ends_with(suffix)) {
      return {text.substr(0, text.size() - suffix.size()), std::string(unit.name)};
    }
  }
  return {text, {}};
}

struct Column {
  std::size_t index = 0;
  std::string header;  // as written
  double factor = 1;
};

using Columns = std::array<std::optional<Column>, kChannelCount>;

// The columns a header row names, or none when it names no time and speed (it is then a line
// of the recorder's own). Raises ERecordError for a channel named twice or an unknown unit.
std::optional<Columns> HeaderColumns(const std::vector<std::string>& cells,
                                     const TRecordOptions& options, const std::string& name,
                                     long long line) {
  Columns columns;
  std::array<std::string, kChannelCount> units;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const HeaderCell header = SplitHeader(cells[i]);
    std::optional<TChannel> channel;
    for (const TColumnMapping& mapping : options.columns) {
      const std::string mapped = Normalised(mapping.header);
      if (Normalised(cells[i]) == mapped || header.name == mapped) channel = mapping.channel;
    }
    if (!channel) {
      for (const Alias& alias : kAliases) {
        if (header.name == alias.name) channel = alias.channel;
      }
      // A column mapped by name takes its channel from any column recognised by its own.
      if (channel &&
          std::any_of(options.columns.begin(), options.columns.end(),
                      [&](const TColumnMapping& mapping) { return mapping.channel == *channel; })) {
        channel.reset();
      }
    }
    if (!channel) continue;
    const auto at = static_cast<std::size_t>(*channel);
    if (columns[at]) {
      throw ERecordError(name, line,
                         "two columns are the " + std::string(ChannelName(*channel)) + ": " +
                             Quoted(columns[at]->header) + " and " + Quoted(cells[i]) +
                             "; name the one meant with --columns " +
                             std::string(ChannelName(*channel)) + "=…");
    }
    columns[at] = Column{.index = i, .header = cells[i], .factor = 1};
    units[at] = header.unit;
  }
  if (!columns[static_cast<std::size_t>(TChannel::Time)] ||
      !columns[static_cast<std::size_t>(TChannel::Speed)]) {
    return std::nullopt;
  }
  for (std::size_t at = 0; at < kChannelCount; ++at) {
    if (!columns[at] || units[at].empty()) continue;
    const auto channel = static_cast<TChannel>(at);
    const Unit* found = nullptr;
    for (const Unit& unit : kUnits) {
      if (unit.channel == channel && unit.name == units[at]) found = &unit;
    }
    if (found == nullptr) {
      throw ERecordError(name, line,
                         "the unit " + Quoted(units[at]) + " of the column " +
                             Quoted(columns[at]->header) + " is not " +
                             std::string(UnitList(channel)));
    }
    columns[at]->factor = found->factor;
  }
  return columns;
}

// Whether a cell is a number under either decimal mark, for telling a line of units from one of
// samples.
bool LooksNumeric(std::string_view cell) {
  return IsNumberUnder(cell, ".") || IsNumberUnder(cell, ",");
}

}  // namespace

std::optional<TRecordEncoding> RecordEncodingByName(std::string_view name) {
  const std::string n = Normalised(name);
  if (n == "auto") return TRecordEncoding::Detect;
  if (n == "utf 8" || n == "utf8") return TRecordEncoding::Utf8;
  if (n == "utf 16" || n == "utf16") return TRecordEncoding::Utf16;
  if (n == "windows 1250" || n == "cp1250") return TRecordEncoding::Windows1250;
  if (n == "latin 1" || n == "latin1" || n == "iso 8859 1") return TRecordEncoding::Latin1;
  return std::nullopt;
}

std::string_view RecordEncodingName(TRecordEncoding encoding) {
  switch (encoding) {
    case TRecordEncoding::Detect:
      return "auto";
    case TRecordEncoding::Utf8:
      return "UTF-8";
    case TRecordEncoding::Utf16:
      return "UTF-16";
    case TRecordEncoding::Windows1250:
      return "Windows-1250";
    case TRecordEncoding::Latin1:
      return "Latin-1";
  }
  return "";
}

std::string_view ChannelName(TChannel channel) {
  static constexpr std::array<std::string_view, kChannelCount> kNames = {
      "time", "speed", "distance", "cylinder", "pipe"};
  return kNames[static_cast<std::size_t>(channel)];
}

std::optional<TChannel> ChannelByName(std::string_view name) {
  for (std::size_t at = 0; at < kChannelCount; ++at) {
    if (ChannelName(static_cast<TChannel>(at)) == name) return static_cast<TChannel>(at);
  }
  return std::nullopt;
}

std::vector<TColumnMapping> ParseColumnMapping(std::string_view text) {
  std::vector<TColumnMapping> mappings;
  for (const std::string& part : Cells(text, ',')) {
    const std::size_t equals = part.find('=');
    if (equals == std::string::npos) {
      throw ERecordError("--columns", 0,
                         "expected CHANNEL=COLUMN, not " + Quoted(part) +
                             " (channels: time, speed, distance, cylinder, pipe)");
    }
    const std::string channelName(Trimmed(std::string_view(part).substr(0, equals)));
    const std::optional<TChannel> channel = ChannelByName(channelName);
    if (!channel) {
      throw ERecordError("--columns", 0,
                         "unknown channel " + Quoted(channelName) +
                             " (channels: time, speed, distance, cylinder, pipe)");
    }
    const std::string header(Trimmed(std::string_view(part).substr(equals + 1)));
    if (header.empty()) throw ERecordError("--columns", 0, "no column named for " + channelName);
    for (const TColumnMapping& earlier : mappings) {
      if (earlier.channel == *channel) {
        throw ERecordError("--columns", 0, "the channel " + channelName + " is named twice");
      }
    }
    mappings.push_back({*channel, header});
  }
  return mappings;
}

TRecordEncoding DetectedSingleByteEncoding(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b >= 0x80 && b <= 0x9F) || b == 0xA5 || b == 0xB9 || b == 0xA3 || b == 0xB3 || b == 0xAF ||
        b == 0xBF) {
      return TRecordEncoding::Windows1250;
    }
  }
  return TRecordEncoding::Latin1;
}

std::string DecodeRecordText(std::string_view bytes, TRecordEncoding encoding,
                             const std::string& name, TRecordEncoding& used) {
  if (bytes.starts_with("\xFF\xFE\0\0"sv) || bytes.starts_with("\0\0\xFE\xFF"sv)) {
    throw ERecordError(name, 0, "UTF-32 text; save it as UTF-8 or UTF-16");
  }
  const bool utf16Mark = bytes.starts_with("\xFF\xFE"sv) || bytes.starts_with("\xFE\xFF"sv);
  const bool utf8Mark = bytes.starts_with("\xEF\xBB\xBF"sv);
  if (encoding == TRecordEncoding::Detect) {
    if (utf16Mark) {
      encoding = TRecordEncoding::Utf16;
    } else if (utf8Mark || FirstNonUtf8Line(bytes) == 0) {
      encoding = TRecordEncoding::Utf8;
    } else {
      encoding = DetectedSingleByteEncoding(bytes);
    }
  }
  used = encoding;
  switch (encoding) {
    case TRecordEncoding::Utf16:
      if (!utf16Mark) {
        throw ERecordError(name, 0, "declared UTF-16, but without a byte-order mark");
      }
      return DecodeUtf16(bytes.substr(2), bytes[0] == '\xFE', name);
    case TRecordEncoding::Windows1250:
    case TRecordEncoding::Latin1:
      return DecodeSingleByte(bytes, encoding, name);
    default: {
      if (utf8Mark) bytes.remove_prefix(3);
      if (const long long line = FirstNonUtf8Line(bytes); line != 0) {
        throw ERecordError(name, line,
                           "a byte that is no UTF-8 (give --encoding windows-1250 or latin-1)");
      }
      return std::string(bytes);
    }
  }
}

TMeasuredRecord ParseMeasuredRecord(std::string_view bytes, const std::string& name,
                                    const TRecordOptions& options) {
  TMeasuredRecord record;
  record.name = name;
  const std::string text = DecodeRecordText(bytes, options.encoding, name, record.encoding);

  std::optional<Columns> columns;
  long long line = 0;
  std::size_t at = 0;
  bool unitsLineAllowed = false;
  std::optional<std::string> mark;
  long long markLine = 0;
  for (; at < text.size(); ++line) {
    const TTextLine current = LineAt(text, at);
    at += current.text.size() + current.end.size();
    const long long number = line + 1;
    if (Trimmed(current.text).empty()) continue;
    if (!columns) {
      for (const char separator : {'\t', ';', ','}) {
        if (current.text.find(separator) == std::string_view::npos) continue;
        columns = HeaderColumns(Cells(current.text, separator), options, name, number);
        if (columns) {
          record.separator = separator;
          record.headerLine = number;
          unitsLineAllowed = true;
          break;
        }
      }
      continue;
    }
    const std::vector<std::string> cells = Cells(current.text, record.separator);
    const auto cell = [&](TChannel channel) -> const std::string* {
      const std::optional<Column>& column = (*columns)[static_cast<std::size_t>(channel)];
      if (!column || column->index >= cells.size()) return nullptr;
      return &cells[column->index];
    };
    // A line of units under the header ("[s];[km/h]"): its time and speed are no numbers.
    if (unitsLineAllowed) {
      unitsLineAllowed = false;
      const std::string* time = cell(TChannel::Time);
      const std::string* speed = cell(TChannel::Speed);
      if (time != nullptr && speed != nullptr && !LooksNumeric(*time) && !LooksNumeric(*speed)) {
        continue;
      }
    }
    TMeasuredSample sample;
    for (std::size_t c = 0; c < kChannelCount; ++c) {
      const std::optional<Column>& column = (*columns)[c];
      if (!column) continue;
      const std::string* written = cell(static_cast<TChannel>(c));
      if (written == nullptr || written->empty()) {
        throw ERecordError(name, number,
                           "no value in the column " + Quoted(column->header) + " (" +
                               std::to_string(cells.size()) + " cells)");
      }
      // The mark: a full stop where ',' separates the cells, else the one the first number with
      // a mark uses, the same in every line.
      std::string thisMark = record.separator == ',' ? "." : "";
      if (thisMark.empty()) {
        const bool comma = written->find(',') != std::string::npos;
        const bool stop = written->find('.') != std::string::npos;
        if (comma != stop) thisMark = comma ? "," : ".";
      }
      if (!thisMark.empty() && record.separator != ',') {
        if (!mark) {
          mark = thisMark;
          markLine = number;
        } else if (*mark != thisMark) {
          throw ERecordError(name, number,
                             Quoted(*written) + " is written with a decimal " +
                                 (thisMark == "," ? "comma" : "full stop") + ", line " +
                                 std::to_string(markLine) + " with a " +
                                 (*mark == "," ? "comma" : "full stop"));
        }
      }
      double value = 0;
      try {
        value = static_cast<double>(
            ParseDecimal(*written, mark ? std::string_view(*mark)
                                        : std::string_view(thisMark.empty() ? "." : thisMark))
                .value());
      } catch (const EConvertError&) {
        throw ERecordError(
            name, number,
            Quoted(*written) + " in the column " + Quoted(column->header) + " is not a number");
      }
      value *= column->factor;
      if (!std::isfinite(value)) {
        throw ERecordError(name, number, Quoted(*written) + " is out of range");
      }
      switch (static_cast<TChannel>(c)) {
        case TChannel::Time:
          sample.time = value;
          break;
        case TChannel::Speed:
          sample.speed = value;
          break;
        case TChannel::Distance:
          sample.distance = value;
          break;
        case TChannel::Cylinder:
          sample.cylinder = value;
          break;
        case TChannel::Pipe:
          sample.pipe = value;
          break;
      }
    }
    if (!record.samples.empty() && !(sample.time > record.samples.back().time)) {
      throw ERecordError(name, number,
                         "the time " + FormatGeneral(sample.time, ".") +
                             " s is not after the line before's " +
                             FormatGeneral(record.samples.back().time, ".") + " s");
    }
    record.samples.push_back(sample);
    record.lines.push_back(number);
  }
  if (!columns) {
    throw ERecordError(name, 0,
                       "no header row naming a time and a speed column (time or czas, speed, "
                       "prędkość or v); name them with --columns time=…,speed=…");
  }
  if (record.samples.size() < 2) {
    throw ERecordError(
        name, 0,
        "fewer than two samples under the header of line " + std::to_string(record.headerLine));
  }
  for (std::size_t c = 0; c < kChannelCount; ++c) record.recorded[c] = (*columns)[c].has_value();
  record.decimalMark = record.separator == ',' ? "." : mark.value_or(".");
  return record;
}

TMeasuredRecord ReadMeasuredRecord(const std::string& path, const TVehicleFileReadTexts& texts,
                                   const TRecordOptions& options) {
  const TBoundedText file = ReadBoundedText(path, texts, kMaxRecordBytes);
  return ParseMeasuredRecord(file.bytes, file.name, options);
}

}  // namespace tebus::analysis
