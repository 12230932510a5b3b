#include "cli/ResultFormats.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/MachineNumbers.h"
#include "cli/TextTable.h"
#include "core/DecimalText.h"
#include "core/FieldValue.h"
#include "core/ResultCsv.h"
#include "core/Utf8.h"

namespace tebus::cli {

namespace {

// Column titles of the table, as the window would caption them; the assessment figures follow
// under their own labels.
std::vector<std::string_view> TableTitles() {
  std::vector<std::string_view> titles(ResultTitles().begin(), ResultTitles().end());
  for (const TAssessmentFigure& figure : AssessmentFigures()) titles.push_back(figure.label);
  return titles;
}

std::string PadLeft(std::string_view text, size_t width) {
  const size_t shown = Utf8Width(text);
  return std::string(width > shown ? width - shown : 0, ' ') + std::string(text);
}

class TableWriter : public ResultWriter {
 public:
  explicit TableWriter(std::ostream& out) : out_(out), titles_(TableTitles()) {
    PrintLine({titles_.begin(), titles_.end()});
  }
  void Add(const TTestAssessment& test, const std::string&) override {
    const std::array<std::string, 4> texts = ResultTexts(test.Result);
    std::vector<std::string> cells(texts.begin(), texts.end());
    for (const TAssessmentFigure& figure : AssessmentFigures()) {
      cells.push_back(FigureText(test, figure));
    }
    PrintLine(cells);
  }
  void Finish(const std::optional<std::string>&) override {}

 private:
  void PrintLine(const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out_ << kColumnGap;
      out_ << PadLeft(cells[i], Utf8Width(titles_[i]));
    }
    out_ << '\n' << std::flush;
  }
  std::ostream& out_;
  std::vector<std::string_view> titles_;
};

class TsvWriter : public ResultWriter {
 public:
  explicit TsvWriter(std::ostream& out) : out_(out) {}
  void Add(const TTestAssessment&, const std::string& row) override {
    out_ << row << '\n' << std::flush;
  }
  void Finish(const std::optional<std::string>&) override {}

 private:
  std::ostream& out_;
};

// CRLF line ends (RFC 4180) in either style; no field needs quoting, as no number holds its
// style's separator.
class CsvWriter : public ResultWriter {
 public:
  CsvWriter(std::ostream& out, ECsvStyle style) : out_(out), style_(style) {
    out_ << CsvStart(style_) << ResultCsvHeader(style_) << kCsvLineEnd << std::flush;
  }
  void Add(const TTestAssessment& test, const std::string&) override {
    out_ << ResultCsvRow(test, style_) << kCsvLineEnd << std::flush;
  }
  void Finish(const std::optional<std::string>&) override {}

 private:
  std::ostream& out_;
  ECsvStyle style_;
};

std::string JsonFieldValue(TParameterFields& fields, const TFieldDescription& field) {
  const TFieldValue value = ReadValue(fields, field.id);
  if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return TypedText(value);
}

// A figure that is not defined is null; a flag is true or false.
std::string JsonNumber(const std::optional<std::string>& text) {
  if (text && (*text == "true" || *text == "false")) return *text;
  return text && IsJsonNumber(*text) ? *text : "null";
}

class JsonWriter : public ResultWriter {
 public:
  // The document goes out as the tests come, so that a reader who has seen enough (`| head`)
  // ends the run at the next test instead of after the whole series; its start waits for the
  // first test, so that an output that cannot be opened leaves no document begun.
  JsonWriter(std::ostream& out, TParameterFields& fields) : out_(out) {
    // The field texts are written with this mark; the numbers of the tests with a full stop.
    start_ = "{\n  \"decimal_mark\": " + JsonString(DecimalMark()) + ",\n  \"fields\": {";
    const char* separator = "\n";
    for (const TFieldDescription& field : FieldDescriptions()) {
      start_.append(separator).append("    ").append(JsonString(field.member)).append(": ");
      start_.append(JsonFieldValue(fields, field));
      separator = ",\n";
    }
    start_ += "\n  },\n  \"tests\": [";
  }
  void Add(const TTestAssessment& assessment, const std::string& row) override {
    out_ << std::exchange(start_, {}) << (tests_ > 0 ? ",\n" : "\n") << "    {";
    for (const TResultCell& cell : ResultCells(assessment)) {
      out_ << JsonString(cell.key) << ": " << JsonNumber(cell.text) << ", ";
    }
    out_ << "\"row\": " << JsonString(row) << "}" << std::flush;
    ++tests_;
  }
  void Finish(const std::optional<std::string>& error) override {
    out_ << std::exchange(start_, {}) << (tests_ == 0 ? "]" : "\n  ]")
         << ",\n  \"error\": " << (error ? JsonString(*error) : "null") << "\n}\n"
         << std::flush;
  }

 private:
  std::ostream& out_;
  std::string start_;  // the document's start until it is written
  std::size_t tests_ = 0;
};

}  // namespace

std::optional<ResultFormat> ResultFormatByName(std::string_view name) {
  if (name == "table") return ResultFormat::Table;
  if (name == "tsv") return ResultFormat::Tsv;
  if (name == "csv") return ResultFormat::Csv;
  if (name == "json") return ResultFormat::Json;
  return std::nullopt;
}

std::optional<ECsvStyle> CsvStyleByName(std::string_view name) {
  if (name == "rfc4180") return ECsvStyle::Rfc4180;
  if (name == "excel-pl") return ECsvStyle::ExcelPl;
  return std::nullopt;
}

std::unique_ptr<ResultWriter> MakeResultWriter(ResultFormat format, std::ostream& out,
                                               TParameterFields& fields, ECsvStyle csvStyle) {
  switch (format) {
    case ResultFormat::Table:
      return std::make_unique<TableWriter>(out);
    case ResultFormat::Tsv:
      return std::make_unique<TsvWriter>(out);
    case ResultFormat::Csv:
      return std::make_unique<CsvWriter>(out, csvStyle);
    case ResultFormat::Json:
      return std::make_unique<JsonWriter>(out, fields);
  }
  return nullptr;
}

// The bytes a JSON string holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kJsonPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

std::string JsonString(std::string_view text) {
  std::string json;
  json.reserve(text.size() + 2);
  json += '"';
  while (!text.empty()) {
    // A run of characters that stand as they are goes in at once.
    size_t plain = 0;
    while (plain < text.size() && kJsonPlainBytes[static_cast<unsigned char>(text[plain])]) ++plain;
    json.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) break;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const size_t length = c < 0x80 ? 1 : WellFormedUtf8Length(text);
    if (length > 1) {
      json += text.substr(0, length);
    } else if (c == '"') {
      json += "\\\"";
    } else if (c == '\\') {
      json += "\\\\";
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c < 0x20 || c >= 0x80) {
      // A control character, or a byte of no well-formed UTF-8 character: the code point of the
      // byte as Latin-1 reads it.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      json += escape;
    } else {
      json += static_cast<char>(c);
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  json += '"';
  return json;
}

}  // namespace tebus::cli
