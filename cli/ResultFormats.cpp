#include "ResultFormats.h"

#include <cstdio>
#include <vector>

#include "DecimalText.h"
#include "MachineNumbers.h"

namespace tebus::cli {

namespace {

// Column titles of the table, as the window would caption them, and the machine names of the
// same columns in CSV and JSON.
constexpr std::array<std::string_view, 4> kTableTitles = {
    "Prędkość [km/h]", "Droga hamowania [m]", "Czas hamowania [s]", "Nacisk klocka [kN]"};
constexpr std::array<std::string_view, 4> kColumnNames = {"initial_speed_kmh", "braking_distance_m",
                                                          "braking_time_s", "last_block_force_kN"};
constexpr std::string_view kColumnGap = "  ";

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

std::string PadLeft(std::string_view text, size_t width) {
  const size_t shown = DisplayWidth(text);
  return std::string(width > shown ? width - shown : 0, ' ') + std::string(text);
}

class TableWriter : public ResultWriter {
 public:
  explicit TableWriter(std::ostream& out) : out_(out) {
    std::vector<std::string> titles(kTableTitles.begin(), kTableTitles.end());
    PrintLine(titles);
  }
  void Row(const std::string& row) override {
    const std::array<std::string, 4> fields = RowFields(row);
    PrintLine({fields.begin(), fields.end()});
  }
  void Finish(const std::optional<std::string>&) override {}

 private:
  void PrintLine(const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out_ << kColumnGap;
      out_ << PadLeft(cells[i], DisplayWidth(kTableTitles[i]));
    }
    out_ << '\n' << std::flush;
  }
  std::ostream& out_;
};

class TsvWriter : public ResultWriter {
 public:
  explicit TsvWriter(std::ostream& out) : out_(out) {}
  void Row(const std::string& row) override { out_ << row << '\n' << std::flush; }
  void Finish(const std::optional<std::string>&) override {}

 private:
  std::ostream& out_;
};

// RFC 4180: CRLF line ends; no field needs quoting, as the numbers carry a full stop.
class CsvWriter : public ResultWriter {
 public:
  explicit CsvWriter(std::ostream& out) : out_(out) {
    for (size_t i = 0; i < kColumnNames.size(); ++i) out_ << (i > 0 ? "," : "") << kColumnNames[i];
    out_ << "\r\n" << std::flush;
  }
  void Row(const std::string& row) override {
    const std::array<std::string, 4> fields = RowFields(row);
    for (size_t i = 0; i < fields.size(); ++i)
      out_ << (i > 0 ? "," : "") << WithFullStop(fields[i]);
    out_ << "\r\n" << std::flush;
  }
  void Finish(const std::optional<std::string>&) override {}

 private:
  std::ostream& out_;
};

std::string JsonFieldValue(TParameterFields& fields, const TFieldDescription& field) {
  switch (field.kind) {
    case TFieldKind::Text:
      return JsonString(fields.ReadText(field.id));
    case TFieldKind::ItemIndex:
      return std::to_string(fields.ReadItemIndex(field.id));
    case TFieldKind::Flag:
      return fields.ReadFlag(field.id) ? "true" : "false";
  }
  return "null";
}

std::string JsonNumber(const std::string& text) {
  const std::string number = WithFullStop(text);
  return IsJsonNumber(number) ? number : "null";
}

class JsonWriter : public ResultWriter {
 public:
  JsonWriter(std::ostream& out, TParameterFields& fields) : out_(out) {
    for (const TFieldDescription& field : FieldDescriptions()) {
      fields_ += fields_.empty() ? "\n" : ",\n";
      fields_ += "    " + JsonString(field.member) + ": " + JsonFieldValue(fields, field);
    }
  }
  void Row(const std::string& row) override {
    const std::array<std::string, 4> values = RowFields(row);
    std::string test = "    {";
    for (size_t i = 0; i < values.size(); ++i) {
      test += JsonString(kColumnNames[i]) + ": " + JsonNumber(values[i]) + ", ";
    }
    test += "\"row\": " + JsonString(row) + "}";
    tests_.push_back(std::move(test));
  }
  void Finish(const std::optional<std::string>& error) override {
    // The field texts are written with this mark; the numbers of the tests with a full stop.
    out_ << "{\n  \"decimal_mark\": " << JsonString(DecimalMark()) << ",\n  \"fields\": {"
         << fields_ << "\n  },\n  \"tests\": [";
    for (size_t i = 0; i < tests_.size(); ++i) out_ << (i > 0 ? ",\n" : "\n") << tests_[i];
    out_ << (tests_.empty() ? "]" : "\n  ]")
         << ",\n  \"error\": " << (error ? JsonString(*error) : "null") << "\n}\n"
         << std::flush;
  }

 private:
  std::ostream& out_;
  std::string fields_;
  std::vector<std::string> tests_;
};

}  // namespace

std::optional<ResultFormat> ResultFormatByName(std::string_view name) {
  if (name == "table") return ResultFormat::Table;
  if (name == "tsv") return ResultFormat::Tsv;
  if (name == "csv") return ResultFormat::Csv;
  if (name == "json") return ResultFormat::Json;
  return std::nullopt;
}

std::array<std::string, 4> RowFields(std::string_view row) {
  std::array<std::string, 4> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t tab = i + 1 < fields.size() ? row.find('\t') : std::string_view::npos;
    fields[i] = std::string(row.substr(0, tab));
    row.remove_prefix(tab == std::string_view::npos ? row.size() : tab + 1);
  }
  return fields;
}

std::unique_ptr<ResultWriter> MakeResultWriter(ResultFormat format, std::ostream& out,
                                               TParameterFields& fields) {
  switch (format) {
    case ResultFormat::Table:
      return std::make_unique<TableWriter>(out);
    case ResultFormat::Tsv:
      return std::make_unique<TsvWriter>(out);
    case ResultFormat::Csv:
      return std::make_unique<CsvWriter>(out);
    case ResultFormat::Json:
      return std::make_unique<JsonWriter>(out, fields);
  }
  return nullptr;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          json += escape;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

}  // namespace tebus::cli
