#include "core/ConsistFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "core/DecimalText.h"
#include "core/FieldValue.h"
#include "core/Quoted.h"
#include "core/TextLines.h"
#include "core/Utf8.h"
#include "core/Version.h"

namespace tebus {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\f\v";
constexpr char kQuote = '"';

struct LineFault {
  std::string reason;
};

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The words of a line: blank-separated, a word in double quotes as a vehicle file's value; a '#'
// outside quotes ends the line.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    i = line.find_first_not_of(kBlanks, i);
    if (i == std::string_view::npos || line[i] == '#') return words;
    if (line[i] == kQuote) {
      size_t end = 0;
      try {
        words.push_back(UnquotedText(line.substr(i), end));
      } catch (const EQuotedTextError& error) {
        throw LineFault{error.message()};
      }
      i += end;
      if (i < line.size() && kBlanks.find(line[i]) == std::string_view::npos && line[i] != '#') {
        throw LineFault{"text after the closing quote"};
      }
      continue;
    }
    const size_t end = std::min(line.find_first_of(" \t\r\f\v#", i), line.size());
    words.emplace_back(line.substr(i, end - i));
    i = end;
  }
}

// A number of the file, kept as written until the file's decimal mark is known.
struct NumberText {
  std::string text;
  long long line = 0;
  std::string what;  // "a length", for messages
};

// Where each number of a group goes once read.
struct PendingGroup {
  TConsistGroup group;
  std::optional<NumberText> length;
  std::optional<NumberText> mass;
};

long long ParseCount(const std::string& text) {
  long long count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || count > kMostTrainVehicles) {
      throw LineFault{"count needs a whole number from 1 up, not " + Quoted(text)};
    }
    count = count * 10 + (c - '0');
  }
  if (text.empty() || count < 1) {
    throw LineFault{"count needs a whole number from 1 up, not " + Quoted(text)};
  }
  return count;
}

// A group line: "vehicle PATH [count N] [length L]" or "unbraked MASS [length L]".
PendingGroup GroupOf(const std::vector<std::string>& words, long long line) {
  PendingGroup pending;
  const bool braked = words[0] == "vehicle";
  pending.group.braked = braked;
  if (words.size() < 2) {
    throw LineFault{braked ? "vehicle needs the path of a vehicle file"
                           : "unbraked needs a mass in t"};
  }
  if (braked) {
    if (words[1].empty()) throw LineFault{"vehicle needs the path of a vehicle file, not ''"};
    pending.group.path = words[1];
  } else {
    pending.group.length = kDefaultUnbrakedLength;
    pending.mass = NumberText{words[1], line, "the mass"};
  }
  bool counted = false;
  for (size_t i = 2; i < words.size(); i += 2) {
    const std::string& word = words[i];
    if (word != "count" && word != "length") {
      throw LineFault{"expected count or length, not " + Quoted(word)};
    }
    if (word == "count" && !braked) throw LineFault{"an unbraked mass takes no count"};
    if (i + 1 >= words.size()) throw LineFault{word + " needs a value"};
    if ((word == "count" && counted) || (word == "length" && pending.length)) {
      throw LineFault{word + " is given twice"};
    }
    if (word == "count") {
      pending.group.count = ParseCount(words[i + 1]);
      counted = true;
    } else {
      pending.length = NumberText{words[i + 1], line, "the length"};
    }
  }
  return pending;
}

// A positive finite number under the file's mark.
double PositiveNumber(const NumberText& number, std::string_view mark) {
  std::optional<long double> value;
  try {
    value = ParseDecimal(number.text, mark).value();
  } catch (const Exception&) {
  }
  if (!value || !std::isfinite(*value) || !(*value > 0)) {
    throw LineFault{number.what + " needs a number above 0, not " + Quoted(number.text)};
  }
  return static_cast<double>(*value);
}

bool IsInfinity(std::string_view text) {
  return text == "inf" || text == "Inf" || text == "INF" || text == "\u221e";
}

std::string CheckedMark(const std::string& value) {
  if (value.empty() || FirstUtf8Character(value).size() != value.size() ||
      WellFormedUtf8Length(value) != value.size()) {
    throw LineFault{"DecimalMark takes one character, not " + Quoted(value)};
  }
  if (const std::optional<std::string> problem = DecimalMarkProblem(value)) {
    throw LineFault{"DecimalMark cannot be " + Quoted(value) + ": " + *problem};
  }
  return value;
}

// The member and value of a setting line "Member = Value" (a value in quotes as a word).
std::pair<std::string, std::string> SettingOf(std::string_view line) {
  const size_t equals = line.find('=');
  const std::string member(Trim(line.substr(0, equals)));
  if (member.empty()) throw LineFault{"no member before '=' in " + Quoted(line)};
  const std::vector<std::string> value = Words(line.substr(equals + 1));
  if (value.size() > 1) throw LineFault{"one value after '=', not " + Quoted(Trim(line))};
  return {member, value.empty() ? std::string() : value[0]};
}

constexpr std::string_view kTestSettings[] = {"TestSpeed", "SpeedSweep", "Gradient"};

}  // namespace

std::string PathBeside(const std::string& fileName, const std::string& path) {
  if (path.starts_with('/')) return path;
  const size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return path;
  return fileName.substr(0, slash + 1) + path;
}

long long VehicleCount(const TConsist& consist) {
  long long count = 0;
  for (const TConsistGroup& group : consist.groups) count += group.count;
  return count;
}

double TrainLength(const TConsist& consist) {
  double length = 0;
  for (const TConsistGroup& group : consist.groups) {
    length += static_cast<double>(group.count) * group.length;
  }
  return length;
}

TConsist ParseConsistFile(std::string_view content, const std::string& fileName) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  if (const std::string_view foreign = ForeignEncoding(content); !foreign.empty()) {
    throw EConsistFileError(fileName, 0, std::string(foreign));
  }
  TConsist consist;
  std::vector<PendingGroup> groups;
  std::optional<std::string> mark;
  std::optional<NumberText> pipeSpeed;
  long long trackLine = 0;
  long long gradientLine = 0;
  long long lineNumber = 0;
  while (!content.empty()) {
    const TTextLine read = LineAt(content, 0);
    const std::string_view line = Trim(read.text);
    content.remove_prefix(read.text.size() + read.end.size());
    ++lineNumber;
    if (line.find('\0') != std::string_view::npos) {
      throw EConsistFileError(fileName, lineNumber,
                              "a NUL byte, which no text holds; not a consist file");
    }
    try {
      const std::vector<std::string> words = Words(line);
      if (words.empty()) continue;
      if (words[0] == "vehicle" || words[0] == "unbraked") {
        PendingGroup& pending = groups.emplace_back(GroupOf(words, lineNumber));
        pending.group.source = fileName + ":" + std::to_string(lineNumber);
        continue;
      }
      if (line.find('=') == std::string_view::npos || line.find('#') < line.find('=')) {
        throw LineFault{"expected vehicle, unbraked or Setting = Value, not " + Quoted(words[0])};
      }
      const auto [member, value] = SettingOf(line);
      const std::string source = fileName + ":" + std::to_string(lineNumber);
      if (member == "DecimalMark") {
        if (mark) throw LineFault{"a second DecimalMark line"};
        mark = CheckedMark(value);
      } else if (member == "BrakePipeSpeed") {
        if (pipeSpeed) throw LineFault{"a second BrakePipeSpeed line"};
        pipeSpeed = NumberText{value, lineNumber, "BrakePipeSpeed"};
      } else if (member == "Track") {
        if (trackLine > 0) throw LineFault{"a second Track line"};
        if (gradientLine > 0) throw LineFault{"Track and Gradient both give the gradient"};
        if (value.empty()) throw LineFault{"Track needs the path of a track file"};
        consist.trackPath = value;
        consist.resolvedTrackPath = PathBeside(fileName, value);
        consist.trackSource = source;
        trackLine = lineNumber;
      } else if (std::find(std::begin(kTestSettings), std::end(kTestSettings), member) !=
                 std::end(kTestSettings)) {
        for (const TAssignment& earlier : consist.settings) {
          if (DescriptionOf(earlier.field).member == member) {
            throw LineFault{"a second " + member + " line"};
          }
        }
        if (member == "Gradient") {
          if (trackLine > 0) throw LineFault{"Track and Gradient both give the gradient"};
          gradientLine = lineNumber;
        }
        TAssignment& setting = consist.settings.emplace_back(ParseAssignment(member + "=" + value));
        setting.source = source;
      } else {
        throw LineFault{"unknown setting " + Quoted(member) +
                        "; the settings are BrakePipeSpeed, TestSpeed, SpeedSweep, Gradient, "
                        "Track and DecimalMark"};
      }
    } catch (const LineFault& fault) {
      throw EConsistFileError(fileName, lineNumber, fault.reason);
    } catch (const EAssignmentError& error) {
      throw EConsistFileError(fileName, lineNumber, error.message());
    }
  }

  // The numbers, now that the file's mark is known.
  const std::string fileMark = mark ? *mark : DecimalMark();
  const auto parse = [&](const NumberText& number) {
    try {
      return PositiveNumber(number, fileMark);
    } catch (const LineFault& fault) {
      throw EConsistFileError(fileName, number.line, fault.reason);
    }
  };
  if (pipeSpeed) {
    consist.brakePipeSpeed =
        IsInfinity(pipeSpeed->text)
            ? std::numeric_limits<double>::infinity()
            : parse(NumberText{pipeSpeed->text, pipeSpeed->line, "BrakePipeSpeed (m/s, or inf)"});
  }
  for (PendingGroup& pending : groups) {
    if (pending.length) pending.group.length = parse(*pending.length);
    if (pending.mass) {
      const double mass = parse(*pending.mass);
      pending.group.mass = static_cast<float>(mass);
      if (std::isinf(pending.group.mass) || pending.group.mass == 0) {
        throw EConsistFileError(
            fileName, pending.mass->line,
            "the mass is beyond the single-precision range: " + Quoted(pending.mass->text));
      }
    }
    if (pending.group.braked) pending.group.resolvedPath = PathBeside(fileName, pending.group.path);
    consist.groups.push_back(std::move(pending.group));
  }
  if (mark) {
    for (TAssignment& setting : consist.settings) {
      if (DescriptionOf(setting.field).kind != TFieldKind::Text) continue;
      setting.text = WithDecimalMark(std::move(setting.text), *mark, DecimalMark());
    }
  }

  const bool braked = std::any_of(consist.groups.begin(), consist.groups.end(),
                                  [](const TConsistGroup& group) { return group.braked; });
  if (!braked) throw EConsistFileError(fileName, 0, "no vehicle line: a train needs a brake");
  if (VehicleCount(consist) > kMostTrainVehicles) {
    throw EConsistFileError(fileName, 0,
                            std::to_string(VehicleCount(consist)) +
                                " vehicles; a train of at most " +
                                std::to_string(kMostTrainVehicles) + " is braked");
  }
  if (TrainLength(consist) > kLongestTrain) {
    throw EConsistFileError(fileName, 0,
                            FormatGeneral(TrainLength(consist)) +
                                " m of train; a train of at most " + FormatGeneral(kLongestTrain) +
                                " m is braked");
  }
  return consist;
}

TConsist ReadConsistFile(const std::string& path, const TVehicleFileReadTexts& texts) {
  TBoundedText file = ReadBoundedText(path, texts);
  TConsist consist = ParseConsistFile(file.bytes, file.name);
  consist.bytes = std::move(file.bytes);
  // The paths are beside the file as named, also when its messages name it otherwise.
  for (TConsistGroup& group : consist.groups) {
    if (group.braked) group.resolvedPath = PathBeside(path, group.path);
  }
  if (!consist.trackPath.empty()) consist.resolvedTrackPath = PathBeside(path, consist.trackPath);
  return consist;
}

namespace {

// A number as the file writes it: the shortest general text when it reads back to the same
// value, else all seventeen digits a double needs, with the mark in force.
std::string ExactText(double value) {
  const std::string general = FormatGeneral(value);
  try {
    if (static_cast<double>(ParseDecimal(general).value()) == value) return general;
  } catch (const Exception&) {
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return WithDecimalMark(text, ".", DecimalMark());
}

std::string Word(std::string_view text) {
  bool plain = !text.empty();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '#' || c == kQuote || c == '\\' || c == '=' || byte <= 0x20 || byte == 0x7F) {
      plain = false;
    }
  }
  if (plain) return std::string(text);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted(1, kQuote);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == kQuote || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += kHex[byte / 16];
      quoted += kHex[byte % 16];
    } else {
      quoted += c;
    }
  }
  return quoted + kQuote;
}

}  // namespace

std::string ConsistFileText(const TConsist& consist) {
  std::string text =
      std::string("# TEBUS ") + FullVersion() + "\nDecimalMark = " + DecimalMark() + "\n";
  text += "BrakePipeSpeed = " +
          (std::isinf(consist.brakePipeSpeed) ? std::string("inf")
                                              : ExactText(consist.brakePipeSpeed)) +
          "\n";
  for (const TAssignment& setting : consist.settings) {
    text += std::string(DescriptionOf(setting.field).member) + " = " +
            Word(std::string(TypedText(setting.value()))) + "\n";
  }
  if (!consist.trackPath.empty()) text += "Track = " + Word(consist.trackPath) + "\n";
  for (const TConsistGroup& group : consist.groups) {
    if (group.braked) {
      text += "vehicle " + Word(group.path);
      if (group.count != 1) text += " count " + std::to_string(group.count);
      if (group.length != kDefaultVehicleLength) text += " length " + ExactText(group.length);
    } else {
      text += "unbraked " + ExactText(group.mass);
      if (group.length != kDefaultUnbrakedLength) text += " length " + ExactText(group.length);
    }
    text += "\n";
  }
  return text;
}

}  // namespace tebus
