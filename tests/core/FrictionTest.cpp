#include "core/Friction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Errors.h"

namespace tebus {
namespace {

// Speeds as the run holds them: km/h converted to single-precision m/s.
const float kStandstill = 0;
const float k100KilometresPerHour = static_cast<float>(100 / 3.6L);
const float k50KilometresPerHour = static_cast<float>(50 / 3.6L);

// Reference values to five significant digits: at standstill with no block force; at 100 km/h
// with 20 kN at t 0; at 50 km/h with 40 kN at t 5 s.
struct FrictionRow {
  int material;
  double standstill, at100, at50;
};

constexpr FrictionRow kReference[] = {
    {0, 0.46931, 0.10619, 0.091138}, {1, 0.52, 0.11334, 0.10693},
    {2, 0.6864, 0.14961, 0.10805},   {3, 0.50485, 0.092881, 0.10311},
    {4, 0.79877, 0.08132, 0.098293}, {5, 0.80742, 0.076195, 0.082146},
    {6, 0.41, 0.092857, 0.10552},    {7, 0.41, 0.097823, 0.11478},
    {8, 0.451, 0.10341, 0.10304},    {9, 0.449, 0.11259, 0.11712},
};

// Agreement to five significant digits.
void ExpectFiveDigits(std::optional<float> mu, double reference, int material) {
  ASSERT_TRUE(mu.has_value()) << "material " << material;
  const double scale = std::pow(10.0, std::floor(std::log10(reference)) - 4);
  EXPECT_EQ(std::round(*mu / scale), std::round(reference / scale))
      << "material " << material << ": " << *mu << " vs " << reference;
}

TEST(FrictionCoefficient, MatchesTheReferenceTable) {
  for (const FrictionRow& row : kReference) {
    ExpectFiveDigits(FrictionCoefficient(row.material, kStandstill, 0, 0), row.standstill,
                     row.material);
    ExpectFiveDigits(FrictionCoefficient(row.material, k100KilometresPerHour, 20, 0), row.at100,
                     row.material);
    ExpectFiveDigits(FrictionCoefficient(row.material, k50KilometresPerHour, 40, 5), row.at50,
                     row.material);
  }
}

TEST(FrictionCoefficient, CompositeBlocksAtStandstillGiveZeroPointFourOne) {
  for (int material : {6, 7}) {
    for (float force : {-30.0f, 0.0f, 12.5f, 80.0f, 1000.0f}) {
      const float mu = *FrictionCoefficient(material, 0, force, 0);
      EXPECT_LE(std::fabs(mu - 0.41f), std::numeric_limits<float>::epsilon())
          << "material " << material << " force " << force;
    }
  }
}

TEST(FrictionCoefficient, EU07FallsFromOnePointThreeTwoTowardsTwoThirdsOfBgu) {
  const float v = k100KilometresPerHour;
  const float bgu = *FrictionCoefficient(1, v, 20, 0);
  EXPECT_NEAR(*FrictionCoefficient(2, v, 20, 0) / bgu, 1.32, 1e-6);
  EXPECT_NEAR(*FrictionCoefficient(2, v, 20, 10000) / bgu, 2.0 / 3, 1e-3);
}

TEST(FrictionCoefficient, NoFormulaOutsideTheList) {
  for (int material : {-1, 10, 12, std::numeric_limits<int>::min()}) {
    EXPECT_FALSE(FrictionCoefficient(material, 10, 10, 1).has_value()) << material;
  }
}

TEST(FrictionCoefficient, NegativeBlockForceIsEvaluatedUnclamped) {
  const float mu = *FrictionCoefficient(8, 10, -2.5f, 0.1f);
  EXPECT_GT(mu, *FrictionCoefficient(8, 10, 0, 0.1f));
}

TEST(FrictionCoefficient, ExtremeBlockForcesRaiseFloatingPointErrors) {
  // exp(0.03726 × 20000) is far beyond the double range.
  EXPECT_THROW(FrictionCoefficient(6, 10, -20000, 0), EOverflow);
  // B2's denominator vanishes at K = -11.33 / 0.28 only approximately; beyond it the sign flips.
  const float nearPole = static_cast<float>(-11.33 / 0.28);
  const float mu = *FrictionCoefficient(1, 10, nearPole, 0);
  EXPECT_GT(std::fabs(mu), 100.0f);
}

}  // namespace
}  // namespace tebus
