/*
 * Checks the cylinder-area table and the effective mass. Each tabled size gives one exact float,
 * and any other text gives zero. The offered sizes are tabled and fall strictly. The effective
 * mass moves by a share of the own mass that is set by the third argument.
 */
#include "core/Vehicle.h"

#include <gtest/gtest.h>

namespace tebus {
namespace {

TEST(CylinderArea, SizesOfTheTableAreTheirSinglePrecisionAreas) {
  // Widening to long double compares every bit of the float against its exact decimal expansion.
  EXPECT_EQ(static_cast<long double>(CylinderArea("16\"")), 12.9720001220703125L);
  EXPECT_EQ(static_cast<long double>(CylinderArea("14\"")), 9.930999755859375L);
  EXPECT_EQ(static_cast<long double>(CylinderArea("12\"")), 7.29699993133544921875L);
  EXPECT_EQ(static_cast<long double>(CylinderArea("10\"")), 5.066999912261962890625L);
  EXPECT_EQ(static_cast<long double>(CylinderArea("9\"")), 4.104000091552734375L);
  EXPECT_EQ(static_cast<long double>(CylinderArea("8\"")), 3.243000030517578125L);
}

TEST(CylinderArea, AnyOtherTextHasNoArea) {
  // Near misses: stray blanks, no inch mark, empty text, an untabled size, two apostrophes, a
  // curly quote, a doubled mark, and the tail of "16\"".
  for (const char* text :
       {"16\" ", " 16\"", "16", "", "15\"", "16''", "16\u201D", "16\"\"", "6\""}) {
    EXPECT_EQ(CylinderArea(text), 0.0f) << "text '" << text << "'";
  }
}

// The sizes offered to the user are sizes the table knows, largest first.
TEST(CylinderArea, OfferedSizesAreTheTablesFromTheLargest) {
  // Starting one above the first area lets the first strict comparison pass.
  float previous = CylinderArea(CylinderSizeTexts().front()) + 1;
  for (std::string_view size : CylinderSizeTexts()) {
    EXPECT_GT(CylinderArea(size), 0.0f) << size;
    EXPECT_LT(CylinderArea(size), previous) << size;
    previous = CylinderArea(size);
  }
}

TEST(EffectiveMass, AddsTheRotatingShareOfTheOwnMass) {
  // 80 + 8 × 20 × 0.01 = 81.6 t, stored by a run as 81.599998 in single precision.
  EXPECT_EQ(static_cast<float>(EffectiveMass(80, 20, 108).value()), 81.6f);
  EXPECT_EQ(EffectiveMass(80, 20, 100).value(), 80);
  EXPECT_LT(EffectiveMass(80, 20, 90).value(), 80);
  // With 0 the result goes below zero, 50 − 100 × 100 × 0.01 = −50, and it is still returned as a
  // value.
  EXPECT_EQ(EffectiveMass(50, 100, 0).value(), -50);
}

}  // namespace
}  // namespace tebus
