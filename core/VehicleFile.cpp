#include "VehicleFile.h"

#include <optional>

#include "DecimalText.h"
#include "FieldValue.h"
#include "Quoted.h"
#include "Utf8.h"
#include "Version.h"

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

// A value that starts with a double quote: what lies between the quotes, escapes undone. Only
// blanks and a comment may follow the closing quote.
std::string QuotedValue(std::string_view value) {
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
  if (!Trim(WithoutComment(value.substr(i + 1))).empty()) {
    throw LineFault{"text after the closing quote"};
  }
  return text;
}

struct MemberAndValue {
  std::string member;
  std::string value;
};

// One line without its outer blanks, not empty and not a comment.
MemberAndValue SplitLine(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || line.find('#') < equals) {
    throw LineFault{"expected Member=Value, not " + Quoted(Trim(WithoutComment(line)))};
  }
  const std::string_view member = Trim(line.substr(0, equals));
  const std::string_view value = Trim(line.substr(equals + 1));
  if (member.empty()) {
    throw LineFault{"no member before '=' in " + Quoted(Trim(WithoutComment(line)))};
  }
  if (value.starts_with(kQuote)) return {std::string(member), QuotedValue(value)};
  return {std::string(member), std::string(Trim(WithoutComment(value)))};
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
  return value;
}

bool IsNumberUnder(std::string_view text, std::string_view mark) {
  try {
    ParseDecimal(text, mark);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// A number text written with `fileMark`, in the mark in force; a number has at most one mark.
void ConvertMark(TAssignment& assignment, const std::string& fileMark) {
  if (DescriptionOf(assignment.field).kind != TFieldKind::Text) return;
  if (!IsNumberUnder(assignment.text, fileMark)) return;
  const size_t at = assignment.text.find(fileMark);
  if (at != std::string::npos) assignment.text.replace(at, fileMark.size(), DecimalMark());
}

}  // namespace

std::vector<TAssignment> ParseVehicleFile(std::string_view content, const std::string& fileName,
                                          TItemIndexCheck check) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
    throw EVehicleFileError(fileName, 0, "UTF-16 text; save it as UTF-8");
  }
  std::vector<TAssignment> assignments;
  std::optional<std::string> fileMark;
  long long lineNumber = 0;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    const std::string_view line = Trim(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    ++lineNumber;
    if (line.find('\0') != std::string_view::npos) {
      throw EVehicleFileError(fileName, lineNumber,
                              "a NUL byte, which no text holds; not a vehicle file");
    }
    if (Trim(WithoutComment(line)).empty()) continue;
    try {
      const MemberAndValue parts = SplitLine(line);
      if (parts.member == kMarkMember) {
        if (fileMark) throw LineFault{"a second DecimalMark line"};
        fileMark = CheckedMark(parts.value);
        continue;
      }
      assignments.push_back(ParseAssignment(parts.member + "=" + parts.value));
      assignments.back().source = fileName + ":" + std::to_string(lineNumber);
      CheckItemIndex(assignments.back(), check);
    } catch (const LineFault& fault) {
      throw EVehicleFileError(fileName, lineNumber, fault.reason);
    } catch (const EAssignmentError& error) {
      throw EVehicleFileError(fileName, lineNumber, error.message());
    }
  }
  if (fileMark && *fileMark != DecimalMark()) {
    for (TAssignment& assignment : assignments) ConvertMark(assignment, *fileMark);
  }
  return assignments;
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

}  // namespace

std::string VehicleFileText(TParameterFields& fields) {
  std::string text = "# TEBUS " + std::string(FullVersion()) + "\n";
  text += std::string(kMarkMember) + " = " + ValueText(DecimalMark()) + "\n";
  for (const TFieldDescription& field : FieldDescriptions()) {
    if (IsCalculatorResult(field.id)) continue;
    text += std::string(field.member) + " = " + ValueText(TypedText(ReadValue(fields, field.id))) +
            "\n";
  }
  // For the reader only: the calculator computes both again from the inputs.
  text += "# Nacisk = " + fields.ReadText(TVehicleParameters::TotalBlockForce) +
          " kN, N/Q = " + fields.ReadText(TVehicleParameters::BrakePercentage) + "\n";
  return text;
}

}  // namespace tebus
