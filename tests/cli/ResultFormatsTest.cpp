// The forms in which tebus-cli run prints result rows, and the numbers of machine-read outputs.

#include "ResultFormats.h"

#include <gtest/gtest.h>

#include <sstream>

#include "DecimalMarkScope.h"
#include "FieldTable.h"
#include "MachineNumbers.h"

namespace tebus::cli {
namespace {

const std::string kStandstillRow = "0,00\t0,00\t0,00\t0,00";
const std::string kDefaultRow = "100,00\t651,69\t37,35\t30,56";

struct MarkCase {
  const char* mark;
  const char* shown;
  const char* machine;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
  *os << "'" << c.mark << "' " << c.shown;
}

class FullStop : public ::testing::TestWithParam<MarkCase> {};

TEST_P(FullStop, ReplacesTheMarkAndKeepsTheDigits) {
  DecimalMarkScope mark(GetParam().mark);
  EXPECT_EQ(WithFullStop(GetParam().shown), GetParam().machine);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, FullStop,
    ::testing::Values(MarkCase{",", "651,69", "651.69"}, MarkCase{",", "-1,50", "-1.50"},
                      MarkCase{",", "0,00", "0.00"}, MarkCase{",", "1,2346E5", "1.2346E5"},
                      MarkCase{",", "12", "12"}, MarkCase{".", "651.69", "651.69"},
                      // A mark of several bytes, and a mark that is a CSV separator elsewhere.
                      MarkCase{"·", "651·69", "651.69"}, MarkCase{";", "-0;25", "-0.25"}));

TEST(DecimalMark, MustBeDistinctFromTheCharactersOfANumber) {
  for (const char* mark : {",", ".", ";", "·", "'"})
    EXPECT_TRUE(IsDistinctDecimalMark(mark)) << mark;
  for (const char* mark : {"0", "5", "-", "+", "E", "e", " ", ""}) {
    EXPECT_FALSE(IsDistinctDecimalMark(mark)) << mark;
  }
}

TEST(JsonNumber, AcceptsWhatJsonAccepts) {
  for (const char* text : {"0", "0.00", "-1.50", "651.69", "1.2346E5", "1e-3", "10"}) {
    EXPECT_TRUE(IsJsonNumber(text)) << text;
  }
  for (const char* text : {"", "-", "NAN", "INF", "-INF", "01", "1.", ".5", "1,5", "1E", "+1"}) {
    EXPECT_FALSE(IsJsonNumber(text)) << text;
  }
}

TEST(ShortestText, ReadsBackToTheSameSingle) {
  EXPECT_EQ(ShortestText(0.0f), "0");
  EXPECT_EQ(ShortestText(100.0f), "100");
  for (const float value : {0.1f, 37.348103f, 3.8009069f, -0.0013166214f, 1e-8f}) {
    EXPECT_EQ(std::stof(ShortestText(value)), value) << ShortestText(value);
  }
}

TEST(RowFields, SplitsAtTheThreeTabs) {
  using Fields = std::array<std::string, 4>;
  EXPECT_EQ(RowFields(kDefaultRow), (Fields{"100,00", "651,69", "37,35", "30,56"}));
  // A tab more or less never shifts the last field into a wrong column.
  EXPECT_EQ(RowFields("1\t2\t3\t4\t5"), (Fields{"1", "2", "3", "4\t5"}));
  EXPECT_EQ(RowFields("1\t2"), (Fields{"1", "2", "", ""}));
}

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(JsonString("16\""), "\"16\\\"\"");
  EXPECT_EQ(JsonString("a\\b\tc\nd\x01"), "\"a\\\\b\\tc\\nd\\u0001\"");
  EXPECT_EQ(JsonString("Łożyska"), "\"Łożyska\"");
}

// Prints the two rows through a writer of `format`, ending as a run ends.
std::string Written(ResultFormat format, const std::optional<std::string>& error = std::nullopt) {
  FieldTable fields;
  std::ostringstream out;
  const std::unique_ptr<ResultWriter> writer = MakeResultWriter(format, out, fields);
  writer->Row(kStandstillRow);
  writer->Row(kDefaultRow);
  writer->Finish(error);
  return out.str();
}

class ResultWriters : public ::testing::Test {
  DecimalMarkScope comma_{","};
};

TEST_F(ResultWriters, TableAlignsTheRowsUnderPolishTitles) {
  EXPECT_EQ(Written(ResultFormat::Table),
            "Prędkość [km/h]  Droga hamowania [m]  Czas hamowania [s]  Nacisk klocka [kN]\n"
            "           0,00                 0,00                0,00                0,00\n"
            "         100,00               651,69               37,35               30,56\n");
}

TEST_F(ResultWriters, TsvIsTheRowsAsTheResultsListHoldsThem) {
  EXPECT_EQ(Written(ResultFormat::Tsv), kStandstillRow + "\n" + kDefaultRow + "\n");
}

TEST_F(ResultWriters, CsvHasAHeaderFullStopsAndCrLf) {
  EXPECT_EQ(Written(ResultFormat::Csv),
            "initial_speed_kmh,braking_distance_m,braking_time_s,last_block_force_kN\r\n"
            "0.00,0.00,0.00,0.00\r\n"
            "100.00,651.69,37.35,30.56\r\n");
}

TEST_F(ResultWriters, JsonHoldsTheFieldsAndEveryTestWithItsRow) {
  const std::string json = Written(ResultFormat::Json);
  EXPECT_TRUE(
      json.starts_with("{\n  \"decimal_mark\": \",\",\n  \"fields\": {\n"
                       "    \"Mass\": \"80\",\n"))
      << json;
  for (const char* field :
       {"\"CylinderSize\": \"16\\\"\",\n", "\"BlockMaterial\": 8,\n", "\"RegimeR\": false,\n",
        "\"BrakePercentage\": \"62,3%\",\n", "\"ClearResults\": true\n"}) {
    EXPECT_NE(json.find(field), std::string::npos) << field;
  }
  EXPECT_TRUE(json.ends_with(
      "  \"tests\": [\n"
      "    {\"initial_speed_kmh\": 0.00, \"braking_distance_m\": 0.00, \"braking_time_s\": 0.00, "
      "\"last_block_force_kN\": 0.00, \"row\": \"0,00\\t0,00\\t0,00\\t0,00\"},\n"
      "    {\"initial_speed_kmh\": 100.00, \"braking_distance_m\": 651.69, \"braking_time_s\": "
      "37.35, \"last_block_force_kN\": 30.56, \"row\": \"100,00\\t651,69\\t37,35\\t30,56\"}\n"
      "  ],\n"
      "  \"error\": null\n"
      "}\n"))
      << json;
}

TEST_F(ResultWriters, JsonOfAFailedRunStaysOneDocumentWithTheError) {
  const std::string json = Written(ResultFormat::Json, "'x' is not a valid floating point value");
  EXPECT_TRUE(json.ends_with("  ],\n  \"error\": \"'x' is not a valid floating point value\"\n}\n"))
      << json;
}

TEST_F(ResultWriters, JsonOfARunWithoutTestsHasAnEmptyList) {
  FieldTable fields;
  std::ostringstream out;
  MakeResultWriter(ResultFormat::Json, out, fields)->Finish(std::nullopt);
  EXPECT_TRUE(out.str().ends_with("  \"tests\": [],\n  \"error\": null\n}\n")) << out.str();
}

}  // namespace
}  // namespace tebus::cli
