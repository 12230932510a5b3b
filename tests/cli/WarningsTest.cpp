// Warnings about the fields: what the window takes silently but a script hardly means.

#include "cli/Warnings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/Commands.h"
#include "cli/UsageError.h"
#include "core/Presets.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ErrorMessage.h"

namespace tebus::cli {
namespace {

using Arguments = std::vector<std::string>;

std::vector<std::string> WarningsOf(const Arguments& args) {
  Arguments line = {"force"};
  line.insert(line.end(), args.begin(), args.end());
  FieldTable table;
  TrackedFields fields(table);
  PrepareFields(fields, ParseCommandLine(line));
  return FieldWarnings(fields);
}

struct WarningCase {
  Arguments args;
  std::vector<std::string> warnings;
};

void PrintTo(const WarningCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class FieldWarningsOf : public ::testing::TestWithParam<WarningCase> {
 protected:
  DecimalMarkScope comma_{","};
};

TEST_P(FieldWarningsOf, NameTheFieldItsSourceAndWhatIsWrong) {
  EXPECT_EQ(WarningsOf(GetParam().args), GetParam().warnings);
}

const char* kBearings = ": not an item of its list, 0 (Toczne) or 1 (Ślizgowe)";

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldWarningsOf,
    ::testing::Values(
        // The stock vehicle and the presets are what the window offers.
        WarningCase{{}, {}}, WarningCase{{"--preset", "412Za-P"}, {}},
        WarningCase{{"--preset", "412Za-L"}, {}}, WarningCase{{"--preset", "111A"}, {}},
        WarningCase{{"BearingType=2"}, {"BearingType = 2 (command line)" + std::string(kBearings)}},
        WarningCase{{"BearingType=-1", "BearingType=1"}, {}},
        WarningCase{{"--preset", "111A", "BlockMaterial=11"},
                    {"BlockMaterial = 11 (command line): not an item of its list, 0 to 10 (see "
                     "--list-materials)"}},
        WarningCase{{"BlockMaterial=10"},
                    {"BlockMaterial = 10 (command line): \"Własne prawo tarcia\" without a "
                     "FrictionLaw: no law applies and the friction coefficient stays 1"}},
        WarningCase{{"BlockMaterial=10", "FrictionLaw=table:0:0.3"}, {}},
        WarningCase{{"CylinderSize= 16\""},
                    {"CylinderSize = ' 16\"' (command line): not one of 16\", 14\", 12\", 10\", "
                     "9\", 8\": the cylinder area is 0"}},
        WarningCase{
            {"OwnMass=-0,5", "Mass=-0", "AxleCount=-4", "BlocksPerAxle=-1e-9", "CylinderCount=-2"},
            {"OwnMass = '-0,5' (command line): a negative mass",
             "CylinderCount = '-2' (command line): a negative count",
             "AxleCount = '-4' (command line): a negative count",
             "BlocksPerAxle = '-1e-9' (command line): a negative count"}},
        // A text that is no number is the computations' to report.
        WarningCase{{"Mass=abc", "AxleCount=-x"}, {}}));

TEST(FieldWarnings, NameThePresetAsTheSource) {
  DecimalMarkScope comma(",");
  FieldTable table;
  TrackedFields fields(table);
  fields.SetSource("preset 111A");
  ApplyVehiclePreset(fields, Preset111A);
  fields.WriteItemIndex(TVehicleParameters::BearingType, 7);
  EXPECT_EQ(FieldWarnings(fields),
            std::vector<std::string>{"BearingType = 7 (preset 111A)" + std::string(kBearings)});
  EXPECT_EQ(fields.SourceOf(TTestSettings::TestSpeed), "stock text");
}

TEST(ReportWarnings, PrintsEachAndUnderStrictStopsAfterThem) {
  std::ostringstream err;
  ReportWarnings({"one", "two"}, false, err);
  EXPECT_EQ(err.str(), "tebus-cli: warning: one\ntebus-cli: warning: two\n");
  std::ostringstream strictErr;
  EXPECT_EQ(MessageOf<UsageError>([&] {
              ReportWarnings({"one", "two"}, true, strictErr);
            }),
            "--strict makes the warnings above errors");
  EXPECT_EQ(strictErr.str(), err.str());
  ReportWarnings({}, true, strictErr);
}

}  // namespace
}  // namespace tebus::cli
