#include "core/VehicleFile.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/DecimalText.h"
#include "core/FieldValue.h"
#include "core/Quoted.h"
#include "core/TextLines.h"
#include "core/Utf8.h"
#include "core/Version.h"

namespace tebus {

EVehicleFileError::EVehicleFileError(const std::string& fileName, long long line,
                                     const std::string& reason)
    : Exception(fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason),
      line_(line),
      reason_(reason) {}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\f\v";
constexpr std::string_view kMarkMember = "DecimalMark";
constexpr char kQuote = '"';

// Raised inside the reading of one line; the file's name and the line's number are added above.
struct LineFault {
  std::string reason;
};

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view WithoutComment(std::string_view line) {
  return line.substr(0, line.find('#'));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The escape after a backslash at `text[i]`; `i` moves past it.
char Unescape(std::string_view text, size_t& i) {
  if (i >= text.size()) throw LineFault{"a backslash ends the quoted value"};
  const char c = text[i++];
  switch (c) {
    case '"':
    case '\\':
      return c;
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'x': {
      const int high = i < text.size() ? HexDigit(text[i]) : -1;
      const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      if (high < 0 || low < 0) throw LineFault{"\\x needs two hexadecimal digits"};
      i += 2;
      return static_cast<char>(high * 16 + low);
    }
    default:
      throw LineFault{std::string("unknown escape \\") + c};
  }
}

// A value that starts with a double quote: what lies between the quotes, escapes undone; `end`
// is set past the closing quote. Only blanks and a comment may follow the closing quote.
std::string QuotedValue(std::string_view value, size_t& end) {
  std::string text;
  size_t i = 1;
  while (i < value.size() && value[i] != kQuote) {
    if (value[i] == '\\') {
      ++i;
      text += Unescape(value, i);
    } else {
      text += value[i++];
    }
  }
  if (i >= value.size()) throw LineFault{"the quoted value has no closing quote"};
  end = i + 1;
  if (!Trim(WithoutComment(value.substr(end))).empty()) {
    throw LineFault{"text after the closing quote"};
  }
  return text;
}

struct MemberAndValue {
  std::string member;
  std::string value;
  // The value as the line writes it (quotes included, blanks and comment not), a part of the
  // line: empty, at the end of the blanks after '=', when the line gives no value.
  std::string_view written;
};

// One line without its outer blanks, not empty and not a comment.
MemberAndValue SplitLine(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || line.find('#') < equals) {
    throw LineFault{"expected Member=Value, not " + Quoted(Trim(WithoutComment(line)))};
  }
  const std::string_view member = Trim(line.substr(0, equals));
  if (member.empty()) {
    throw LineFault{"no member before '=' in " + Quoted(Trim(WithoutComment(line)))};
  }
  const std::string_view value =
      line.substr(std::min(line.find_first_not_of(kBlanks, equals + 1), line.size()));
  if (value.starts_with(kQuote)) {
    size_t end = 0;
    std::string text = QuotedValue(value, end);
    return {std::string(member), std::move(text), value.substr(0, end)};
  }
  const std::string_view text = Trim(WithoutComment(value));
  return {std::string(member), std::string(text), value.substr(0, text.size())};
}

void CheckItemIndex(const TAssignment& assignment, TItemIndexCheck check) {
  if (check == TItemIndexCheck::Any ||
      DescriptionOf(assignment.field).kind != TFieldKind::ItemIndex)
    return;
  if (assignment.index < 0 ||
      static_cast<size_t>(assignment.index) >= DescriptionOf(assignment.field).items.size()) {
    throw LineFault{std::string(DescriptionOf(assignment.field).member) + " has no item " +
                    std::to_string(assignment.index)};
  }
}

std::string CheckedMark(const std::string& value) {
  if (value.empty() || FirstUtf8Character(value).size() != value.size() ||
      WellFormedUtf8Length(value) != value.size()) {
    throw LineFault{"DecimalMark takes one character, not " + Quoted(value)};
  }
  // A mark a number uses otherwise would turn numbers into others ("Mass = 58" under "5").
  if (const std::optional<std::string> problem = DecimalMarkProblem(value)) {
    throw LineFault{"DecimalMark cannot be " + Quoted(value) + ": " + *problem};
  }
  return value;
}

// A file as read: its assignments as ParseVehicleFile gives them, with the mark in force, and
// where the value of each is written in the file's text.
struct ReadFile {
  std::vector<TAssignment> assignments;
  std::vector<std::string_view> written;  // one per assignment, a part of the file's text
  std::optional<std::string> mark;        // its DecimalMark line, if it has one
};

ReadFile ReadVehicleFile(std::string_view content, const std::string& fileName,
                         TItemIndexCheck check) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  if (const std::string_view foreign = ForeignEncoding(content); !foreign.empty()) {
    throw EVehicleFileError(fileName, 0, std::string(foreign));
  }
  ReadFile file;
  long long lineNumber = 0;
  while (!content.empty()) {
    const TTextLine read = LineAt(content, 0);
    const std::string_view line = Trim(read.text);
    content.remove_prefix(read.text.size() + read.end.size());
    ++lineNumber;
    if (line.find('\0') != std::string_view::npos) {
      throw EVehicleFileError(fileName, lineNumber,
                              "a NUL byte, which no text holds; not a vehicle file");
    }
    if (Trim(WithoutComment(line)).empty()) continue;
    try {
      const MemberAndValue parts = SplitLine(line);
      if (parts.member == kMarkMember) {
        if (file.mark) throw LineFault{"a second DecimalMark line"};
        file.mark = CheckedMark(parts.value);
        continue;
      }
      TAssignment& assignment =
          file.assignments.emplace_back(ParseAssignment(parts.member + "=" + parts.value));
      assignment.source = fileName + ":" + std::to_string(lineNumber);
      file.written.push_back(parts.written);
      CheckItemIndex(assignment, check);
    } catch (const LineFault& fault) {
      throw EVehicleFileError(fileName, lineNumber, fault.reason);
    } catch (const EAssignmentError& error) {
      throw EVehicleFileError(fileName, lineNumber, error.message());
    }
  }
  if (file.mark) {
    for (TAssignment& assignment : file.assignments) {
      if (DescriptionOf(assignment.field).kind != TFieldKind::Text) continue;
      assignment.text = TextWithDecimalMark(assignment.field, std::move(assignment.text),
                                            *file.mark, DecimalMark());
    }
  }
  return file;
}

}  // namespace

std::string UnquotedText(std::string_view text, std::size_t& end) {
  std::string unquoted;
  size_t i = 1;
  try {
    while (i < text.size() && text[i] != kQuote) {
      if (text[i] == '\\') {
        ++i;
        unquoted += Unescape(text, i);
      } else {
        unquoted += text[i++];
      }
    }
  } catch (const LineFault& fault) {
    throw EQuotedTextError(fault.reason);
  }
  if (i >= text.size()) throw EQuotedTextError("the quoted value has no closing quote");
  end = i + 1;
  return unquoted;
}

std::vector<TAssignment> ParseVehicleFile(std::string_view content, const std::string& fileName,
                                          TItemIndexCheck check) {
  return ReadVehicleFile(content, fileName, check).assignments;
}

namespace {

bool NeedsQuotes(std::string_view text) {
  if (text != Trim(text) || text.starts_with(kQuote)) return true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '#' || byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::string InQuotes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted(1, kQuote);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == kQuote || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += kHex[byte / 16];
      quoted += kHex[byte % 16];
    } else {
      quoted += c;
    }
  }
  quoted += kQuote;
  return quoted;
}

std::string ValueText(std::string_view text) {
  return NeedsQuotes(text) ? InQuotes(text) : std::string(text);
}

// A field's value as a file line writes it; a number text with `mark`.
std::string FieldValue(TParameterFields& fields, const TFieldDescription& field,
                       std::string_view mark) {
  const TFieldValue value = ReadValue(fields, field.id);
  if (const auto* text = std::get_if<std::string>(&value)) {
    return ValueText(TextWithDecimalMark(field.id, *text, DecimalMark(), mark));
  }
  return TypedText(value);
}

std::string MemberLine(TParameterFields& fields, const TFieldDescription& field,
                       std::string_view mark) {
  return std::string(field.member) + " = " + FieldValue(fields, field, mark);
}

constexpr std::string_view kResultsStart = "# Nacisk = ";
constexpr std::string_view kResultsMiddle = " kN, N/Q = ";

// A result as shown ("488,8", "62,3%") with its number written with `mark`.
std::string ResultWithMark(std::string text, std::string_view mark) {
  const bool percent = text.ends_with('%');
  if (percent) text.pop_back();
  return WithDecimalMark(std::move(text), DecimalMark(), mark) + (percent ? "%" : "");
}

// For the reader only: the calculator computes both again from the inputs.
std::string ResultsComment(TParameterFields& fields, std::string_view mark) {
  return std::string(kResultsStart) +
         ResultWithMark(fields.ReadText(TVehicleParameters::TotalBlockForce), mark) +
         std::string(kResultsMiddle) +
         ResultWithMark(fields.ReadText(TVehicleParameters::BrakePercentage), mark);
}

bool IsResultsComment(std::string_view line) {
  return line.starts_with(kResultsStart) && line.find(kResultsMiddle) != std::string_view::npos;
}

// Whether a file line gives what the field holds now.
bool GivesField(const TAssignment& line, TParameterFields& fields) {
  return line.value() == ReadValue(fields, line.field);
}

// The line end of the file's first line; a file of one line without its end takes "\n".
std::string_view LineEnd(std::string_view text) {
  const std::string_view end = text.empty() ? std::string_view() : LineAt(text, 0).end;
  return end.empty() ? "\n" : end;
}

struct Replacement {
  size_t at;  // in the original text
  size_t length;
  std::string text;
};

// The comment lines in exactly the form VehicleFileText ends with, made to show `results`.
void ReplaceResultsComments(std::string_view text, const std::string& results,
                            std::vector<Replacement>& replacements) {
  size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (at < text.size()) {
    const TTextLine line = LineAt(text, at);
    if (IsResultsComment(line.text)) {
      replacements.push_back({.at = at, .length = line.text.size(), .text = results});
    }
    at += line.text.size() + line.end.size();
  }
}

}  // namespace

std::string VehicleFileText(TParameterFields& fields) {
  std::string text = "# TEBUS " + std::string(FullVersion()) + "\n";
  text += std::string(kMarkMember) + " = " + ValueText(DecimalMark()) + "\n";
  for (const TFieldDescription& field : FieldDescriptions()) {
    if (IsCalculatorResult(field.id)) continue;
    if (field.writtenOnlyWhenSet && ReadValue(fields, field.id) == DefaultValue(field)) continue;
    text += MemberLine(fields, field, DecimalMark()) + "\n";
  }
  text += ResultsComment(fields, DecimalMark()) + "\n";
  return text;
}

std::string UpdatedVehicleFileText(std::string_view original, const std::string& fileName,
                                   TParameterFields& fields) {
  const ReadFile file = ReadVehicleFile(original, fileName, TItemIndexCheck::Any);
  // New number texts are written with the file's own mark, so that it still reads the same
  // under either mark; any other text is written as typed (so "1,5" typed under the full stop
  // in a file of commas reads back as the number "1.5"). A file without a DecimalMark line is
  // read as written under any mark: its new values are written as the fields hold them.
  const std::string_view mark = file.mark ? std::string_view(*file.mark) : DecimalMark();
  std::array<std::optional<size_t>, kFieldCount> lastLine{};
  for (size_t i = 0; i < file.assignments.size(); ++i) {
    lastLine[file.assignments[i].field.index()] = i;
  }

  std::vector<Replacement> replacements;
  std::string added;
  const std::string_view lineEnd = LineEnd(original);
  for (const TFieldDescription& field : FieldDescriptions()) {
    // The calculator's results are not read back: a line that gives one stays as written.
    if (IsCalculatorResult(field.id)) continue;
    const std::optional<size_t> line = lastLine[field.id.index()];
    if (!line) {
      // A file without the member gives the stock value, over which every file is read.
      if (ReadValue(fields, field.id) == DefaultValue(field)) continue;
      added += MemberLine(fields, field, mark);
      added += lineEnd;
    } else if (!GivesField(file.assignments[*line], fields)) {
      const std::string_view written = file.written[*line];
      replacements.push_back({.at = static_cast<size_t>(written.data() - original.data()),
                              .length = written.size(),
                              .text = FieldValue(fields, field, mark)});
    }
  }
  if (replacements.empty() && added.empty()) return std::string(original);
  ReplaceResultsComments(original, ResultsComment(fields, mark), replacements);

  std::ranges::sort(replacements, {}, &Replacement::at);
  std::string text;
  size_t copied = 0;
  for (const Replacement& replacement : replacements) {
    text += original.substr(copied, replacement.at - copied);
    text += replacement.text;
    copied = replacement.at + replacement.length;
  }
  text += original.substr(copied);
  if (!added.empty()) {
    if (!text.empty() && !text.ends_with('\n') && !text.ends_with('\r')) text += lineEnd;
    text += added;
  }
  return text;
}

}  // namespace tebus
