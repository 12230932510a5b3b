#include "core/Presets.h"

#include <gtest/gtest.h>

#include "core/FieldTable.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

using V = TVehicleParameters;

struct PresetCase {
  const TVehiclePreset* preset;
  const char* totalBlockForce;
  const char* brakePercentage;
  bool highlighted;
};

void PrintTo(const PresetCase& c, std::ostream* os) {
  *os << c.preset->name;
}

class PresetsWithComma : public ::testing::TestWithParam<PresetCase> {
 protected:
  DecimalMarkScope comma_{","};
};

TEST_P(PresetsWithComma, ShowThePresetVehiclesResults) {
  const PresetCase& c = GetParam();
  FieldTable fields;
  ApplyVehiclePreset(fields, *c.preset);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), c.totalBlockForce);
  EXPECT_EQ(fields.ReadText(V::BrakePercentage), c.brakePercentage);
  EXPECT_EQ(fields.highlighted(), c.highlighted);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, PresetsWithComma,
                         ::testing::Values(PresetCase{.preset = &Preset412ZaP,
                                                      .totalBlockForce = "133,4",
                                                      .brakePercentage = "64,8%",
                                                      .highlighted = false},
                                           PresetCase{.preset = &Preset412ZaL,
                                                      .totalBlockForce = "474,8",
                                                      .brakePercentage = "60,5%",
                                                      .highlighted = false},
                                           PresetCase{.preset = &Preset111A,
                                                      .totalBlockForce = "504,4",
                                                      .brakePercentage = "128,6%",
                                                      .highlighted = true}));

TEST(Presets, WriteTheirNumbersUnderTheMarkOfTheMoment) {
  for (const char* mark : {",", "."}) {
    DecimalMarkScope scope(mark);
    FieldTable fields;
    ApplyVehiclePreset(fields, Preset412ZaP);
    const std::string m = mark;
    EXPECT_EQ(fields.ReadText(V::Mass), "21");
    EXPECT_EQ(fields.ReadText(V::MaxCylinderPressure), "3" + m + "9");
    EXPECT_EQ(fields.ReadText(V::LeverRatio), "0" + m + "43");
    EXPECT_EQ(fields.ReadText(V::RiggingRatio), "3" + m + "43");
    EXPECT_EQ(fields.ReadText(V::AdjusterForce), "2");
    EXPECT_EQ(fields.ReadText(V::LatchValue), "0");
    EXPECT_EQ(fields.ReadText(V::CylinderSize), "16\"");
  }
}

TEST(Presets, Preset111ASetsRegimeRAndItsBlocks) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  ApplyVehiclePreset(fields, Preset111A);
  EXPECT_TRUE(fields.ReadFlag(V::RegimeR));
  EXPECT_EQ(fields.ReadItemIndex(V::BlockMaterial), 9);
  EXPECT_EQ(fields.ReadText(V::CylinderSize), "14\"");
  EXPECT_EQ(fields.ReadText(V::LeverRatio), "2");
}

TEST(Presets, OnlyChangedTextsRunTheCalculator) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  // From the defaults only the cylinder pressure, the rigging ratio and the adjuster change.
  ApplyVehiclePreset(fields, Preset412ZaL);
  EXPECT_EQ(fields.calculatorRuns(), 3);
  // A second application changes no text: the typed result stays.
  fields.WriteText(V::TotalBlockForce, "typed");
  ApplyVehiclePreset(fields, Preset412ZaL);
  EXPECT_EQ(fields.calculatorRuns(), 3);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "typed");
}

TEST(Presets, ReplaceATextTheUserLeftUnparseable) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  fields.WriteText(V::BlocksPerAxle, "x");
  ASSERT_EQ(fields.ReadText(V::TotalBlockForce), "0");
  ApplyVehiclePreset(fields, Preset412ZaP);
  EXPECT_EQ(fields.ReadText(V::TotalBlockForce), "133,4");
}

}  // namespace
}  // namespace tebus
