/*
 * Tests the calculator that reads the vehicle fields, writes the total block force and the brake
 * percentage, and highlights the percentage when it is strictly above 85. The parameterised cases
 * type texts into a FieldTable, where each changed text of a wired field reruns the calculator,
 * and then click the force field. RecordingFields logs every read and write, which pins down the
 * calculator's fixed order and shows that a failure overwrites results already written. The last
 * tests check the FieldTable's stock texts and which writes start a run.
 */
#include "core/BrakeForce.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/FieldTable.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

using V = TVehicleParameters;

// One typed text; the vector's order is the typing order, and each changed text runs the
// calculator.
struct Assignment {
  TFieldId field;
  std::string text;
};

// The expected texts are compared exactly, comma decimal and percent sign included; name becomes
// the test's suffix through the lambda of the instantiation.
struct CalculatorCase {
  const char* name;
  std::vector<Assignment> changes;
  const char* totalBlockForce;
  const char* brakePercentage;
  bool highlighted;
};

class BrakeForceCalculator : public ::testing::TestWithParam<CalculatorCase> {
 protected:
  // Held for each test's lifetime, so "0,007" parses and results print as "488,8"; "3.8" with a
  // full stop then fails to parse.
  DecimalMarkScope comma_{","};
};

// The changes are typed into the default vehicle one after another, each running the
// calculator as typing does; a click on "Nacisk" then runs it once more.
TEST_P(BrakeForceCalculator, ShowsItsResults) {
  const CalculatorCase& c = GetParam();
  FieldTable fields;
  for (const Assignment& change : c.changes) fields.WriteText(change.field, change.text);
  // With no changes, as in Defaults, this click is the only run, and it reproduces the stock
  // result texts.
  fields.Click(V::TotalBlockForce);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), c.totalBlockForce);
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), c.brakePercentage);
  EXPECT_EQ(fields.highlighted(), c.highlighted);
}

// Every failure writes "0" and "0%": a size missing from the table, missing its inch sign or led
// by a blank, a zero, empty or unparseable mass, an empty efficiency or axle count, or a force out
// of range. A negative force from a strong spring is shown as it is. LeverRatio is not read, so
// "abc" changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, BrakeForceCalculator,
    ::testing::Values(
        CalculatorCase{"Defaults", {}, "488,8", "62,3%", false},
        CalculatorCase{"Mass58", {{V::Mass, "58"}}, "488,8", "85,9%", true},
        CalculatorCase{"Mass60", {{V::Mass, "60"}}, "488,8", "83,0%", false},
        CalculatorCase{"Size14", {{V::CylinderSize, "14\""}}, "364,0", "46,4%", false},
        CalculatorCase{"Size12", {{V::CylinderSize, "12\""}}, "255,9", "32,6%", false},
        CalculatorCase{"Size10", {{V::CylinderSize, "10\""}}, "164,4", "20,9%", false},
        CalculatorCase{"Size9", {{V::CylinderSize, "9\""}}, "124,9", "15,9%", false},
        CalculatorCase{"Size8", {{V::CylinderSize, "8\""}}, "89,5", "11,4%", false},
        CalculatorCase{"SizeWithoutInchSign", {{V::CylinderSize, "16"}}, "0", "0%", false},
        CalculatorCase{"SizeNotInTable", {{V::CylinderSize, "15\""}}, "0", "0%", false},
        CalculatorCase{"SizeWithLeadingBlank", {{V::CylinderSize, " 16\""}}, "0", "0%", false},
        CalculatorCase{"MassZero", {{V::Mass, "0"}}, "0", "0%", false},
        CalculatorCase{"MassEmpty", {{V::Mass, ""}}, "0", "0%", false},
        CalculatorCase{"MassLetters", {{V::Mass, "osiemdziesiąt"}}, "0", "0%", false},
        CalculatorCase{"EfficiencyEmpty", {{V::RiggingEfficiency, ""}}, "0", "0%", false},
        CalculatorCase{"AxlesEmpty", {{V::AxleCount, ""}}, "0", "0%", false},
        CalculatorCase{"PressureWithFullStop", {{V::MaxCylinderPressure, "3.8"}}, "0", "0%", false},
        // A block force of 3.8 kN on this mass gives a percentage of exactly 85 in extended
        // precision (found by search): the threshold is strict. A hair less mass is above it.
        CalculatorCase{
            "Exactly85Percent",
            {{V::RiggingEfficiency, "0,007"}, {V::Mass, "0,455940814086013718669588082322"}},
            "3,8",
            "85,0%",
            false},
        CalculatorCase{"JustAbove85Percent",
                       {{V::RiggingEfficiency, "0,007"}, {V::Mass, "0,45594081408601371"}},
                       "3,8",
                       "85,0%",
                       true},
        CalculatorCase{"StrongSpring", {{V::SpringForce, "60"}}, "-130,0", "-16,6%", false},
        CalculatorCase{"LeverRatioNotAnInput", {{V::LeverRatio, "abc"}}, "488,8", "62,3%", false},
        CalculatorCase{"NothingToBrakeNothingToWeigh",
                       {{V::Mass, "0"}, {V::RiggingEfficiency, "0"}},
                       "0",
                       "0%",
                       false},
        CalculatorCase{"ForceBeyondSingleRange", {{V::RiggingRatio, "1e40"}}, "0", "0%", false},
        CalculatorCase{"ForceBeyondExtendedRange",
                       {{V::RiggingRatio, "1e4000"}, {V::CylinderCount, "1e4000"}},
                       "0",
                       "0%",
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a completed run writes the highlight, so the zero texts of a failure leave on what mass 58
// (85,9%) turned on.
TEST(BrakeForceCalculatorHighlight, FailureKeepsTheHighlightOfTheLastSuccess) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteText(V::Mass, "58");
  ASSERT_TRUE(fields.highlighted());
  // Without the inch sign the size is not found, so this run fails.
  fields.WriteText(V::CylinderSize, "16");
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), "0%");
  EXPECT_TRUE(fields.highlighted());
  // A click after a failure caused by the size keeps failing.
  fields.Click(V::BrakePercentage);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "0");
  EXPECT_TRUE(fields.highlighted());
}

// A fixed field source that records what the calculator reads and writes.
class RecordingFields : public TParameterFields {
 public:
  std::vector<std::string> log;
  FieldTable texts;

  // Returns the table's stock text, so the calculator computes the default vehicle.
  std::string ReadText(TFieldId field) override {
    log.push_back("read " + std::string(DescriptionOf(field).member));
    return texts.ReadText(field);
  }
  // Only logged and never stored, so a later read of the same field still returns the stock text.
  void WriteText(TFieldId field, const std::string& text) override {
    log.push_back("write " + std::string(DescriptionOf(field).member) + " " + text);
  }
  int ReadItemIndex(TFieldId) override { return 0; }
  void WriteItemIndex(TFieldId, int) override {}
  bool ReadFlag(TFieldId) override { return false; }
  void WriteFlag(TFieldId, bool) override {}
  void SetHighlighted(TFieldId, bool on) override {
    log.push_back(std::string("highlight ") + (on ? "on" : "off"));
  }
};

// Nine inputs are read before the force is written. Mass is read after that write and again for
// the highlight, so a bad mass is found only once the force is already shown.
TEST(BrakeForceCalculatorOrder, ReadsAndWritesInItsFixedOrder) {
  DecimalMarkScope comma(",");
  RecordingFields fields;
  ComputeBrakeForce(fields);
  const std::vector<std::string> expected = {"read CylinderSize",
                                             "read RiggingEfficiency",
                                             "read MaxCylinderPressure",
                                             "read SpringForce",
                                             "read RiggingRatio",
                                             "read CylinderCount",
                                             "read AdjusterForce",
                                             "read BlocksPerAxle",
                                             "read AxleCount",
                                             "write TotalBlockForce 488,8",
                                             "read Mass",
                                             "write BrakePercentage 62,3%",
                                             "read Mass",
                                             "highlight off"};
  EXPECT_EQ(fields.log, expected);
}

// The last four entries show the 488,8 written first being replaced by "0" once mass 0 fails. No
// highlight entry follows, because a failure leaves the highlight alone.
TEST(BrakeForceCalculatorOrder, MassFailureOverwritesTheForceAlreadyShown) {
  DecimalMarkScope comma(",");
  RecordingFields fields;
  fields.texts.WriteText(V::Mass, "0");
  ComputeBrakeForce(fields);
  const std::vector<std::string> tail(fields.log.end() - 4, fields.log.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"write TotalBlockForce 488,8", "read Mass",
                                      "write TotalBlockForce 0", "write BrakePercentage 0%"}));
}

// Constructing the table runs no calculator, so every field keeps the text, item index and flag it
// starts with, and calculatorRuns is 0.
TEST(FieldTable, HoldsTheWindowsStockTexts) {
  FieldTable fields;
  EXPECT_EQ(fields.ReadText(V::CylinderSize), "16\"");
  EXPECT_EQ(fields.ReadText(V::RiggingRatio), "12,00");
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "488,8");
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), "62,3%");
  EXPECT_EQ(fields.ReadText(TTestSettings::TestSpeed), "100");
  EXPECT_EQ(fields.ReadItemIndex(V::BearingType), 0);
  EXPECT_EQ(fields.ReadItemIndex(V::BlockMaterial), 8);
  EXPECT_FALSE(fields.ReadFlag(TTestSettings::SpeedSweep));
  EXPECT_TRUE(fields.ReadFlag(TTestSettings::ClearResults));
  EXPECT_FALSE(fields.highlighted());
  EXPECT_EQ(fields.calculatorRuns(), 0);
}

// A run is started by a text that differs from the stored one, even if it parses to the same
// value, and only in a wired field.
TEST(FieldTable, OnlyAChangedTextOfAWiredFieldRunsTheCalculator) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteText(V::RiggingRatio, "12,00");  // the same text: no change
  EXPECT_EQ(fields.calculatorRuns(), 0);
  fields.WriteText(V::RiggingRatio, "12");  // the same value, another text
  EXPECT_EQ(fields.calculatorRuns(), 1);
  // The result fields are in this list, so the calculator's own writes to them do not start
  // another run.
  for (TFieldId unwired : {TFieldId(V::OwnMass), TFieldId(V::RotatingMassPercent),
                           TFieldId(V::LatchValue), TFieldId(V::TotalBlockForce),
                           TFieldId(V::BrakePercentage), TFieldId(TTestSettings::TestSpeed)}) {
    fields.WriteText(unwired, "7");
  }
  // Neither an item index nor a flag counts as a change for the calculator.
  fields.WriteItemIndex(V::BlockMaterial, 3);
  fields.WriteFlag(V::RegimeR, true);
  EXPECT_EQ(fields.calculatorRuns(), 1);
  fields.WriteText(V::LeverRatio, "2");
  EXPECT_EQ(fields.calculatorRuns(), 2);
  // The typed result texts are overwritten by the last run of the calculator.
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "488,8");
}

}  // namespace
}  // namespace tebus
