// Variations as a study takes them from the command line, and the numbers drawn from them.

#include "analysis/Variation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/Percentiles.h"
#include "analysis/SampleRandom.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus::analysis {
namespace {

using V = TVehicleParameters;

struct GoodCase {
  const char* name;
  const char* written;
  TFieldId field;
  TDistribution distribution;
  double first, second;
  bool relative;
};

void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << c.name;
}

class GoodVariation : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodVariation, IsTakenApart) {
  const DecimalMarkScope comma(",");
  const GoodCase& c = GetParam();
  const TVariation variation = ParseVariation(c.written);
  EXPECT_EQ(variation.field, c.field);
  EXPECT_EQ(variation.distribution, c.distribution);
  EXPECT_EQ(variation.first, c.first);
  EXPECT_EQ(variation.second, c.second);
  EXPECT_EQ(variation.relative, c.relative);
  EXPECT_EQ(variation.text, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Written, GoodVariation,
    ::testing::Values(GoodCase{"NormalInUnits", "MaxCylinderPressure=normal:3,8:0,05",
                               V::MaxCylinderPressure, TDistribution::Normal, 3.8, 0.05, false},
                      GoodCase{"UniformInUnits", "RiggingEfficiency=uniform:0,85:0,95",
                               V::RiggingEfficiency, TDistribution::Uniform, 0.85, 0.95, false},
                      GoodCase{"RelativeNormal", "Mass=normal:100%:3%", V::Mass,
                               TDistribution::Normal, 100, 3, true},
                      GoodCase{"ZeroSpread", "Mass=normal:100%:0%", V::Mass, TDistribution::Normal,
                               100, 0, true},
                      GoodCase{"TestSettingsToo", "TestSpeed=uniform:80:120",
                               TTestSettings::TestSpeed, TDistribution::Uniform, 80, 120, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  const char* written;
  const char* message;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class BadVariation : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadVariation, IsRefusedNamingTheText) {
  const DecimalMarkScope comma(",");
  const BadCase& c = GetParam();
  try {
    ParseVariation(c.written);
    FAIL() << "accepted " << c.written;
  } catch (const EVariationError& error) {
    EXPECT_EQ(error.message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Written, BadVariation,
    ::testing::Values(
        BadCase{"UnknownMember", "Weight=normal:1:2",
                "--vary Weight=normal:1:2: unknown member 'Weight'"},
        BadCase{"CylinderSizeIsNoNumber", "CylinderSize=normal:1:2",
                "--vary CylinderSize=normal:1:2: CylinderSize does not hold a number a study can "
                "vary"},
        BadCase{"ItemIndex", "BlockMaterial=uniform:0:9",
                "--vary BlockMaterial=uniform:0:9: BlockMaterial does not hold a number a study "
                "can vary"},
        BadCase{"CalculatorResult", "TotalBlockForce=normal:1:2",
                "--vary TotalBlockForce=normal:1:2: TotalBlockForce does not hold a number a "
                "study can vary"},
        BadCase{"NoEquals", "Mass", "--vary Mass: expected Member=DISTRIBUTION:A:B"},
        BadCase{"OneNumber", "Mass=normal:1",
                "--vary Mass=normal:1: expected normal:MEAN:SD or uniform:LOW:HIGH after '='"},
        BadCase{"ThreeNumbers", "Mass=normal:1:2:3",
                "--vary Mass=normal:1:2:3: expected normal:MEAN:SD or uniform:LOW:HIGH after '='"},
        BadCase{"UnknownDistribution", "Mass=gauss:1:2",
                "--vary Mass=gauss:1:2: unknown distribution 'gauss' (normal or uniform)"},
        BadCase{"FullStopUnderComma", "Mass=normal:80.5:2",
                "--vary Mass=normal:80.5:2: '80.5' is not a number"},
        BadCase{"NegativeDeviation", "Mass=normal:80:-1",
                "--vary Mass=normal:80:-1: the standard deviation is negative"},
        BadCase{"BoundsReversed", "Mass=uniform:90:80",
                "--vary Mass=uniform:90:80: the upper bound is below the lower"},
        BadCase{"HalfRelative", "Mass=normal:100%:3",
                "--vary Mass=normal:100%:3: both numbers in percent of the field's value, or "
                "neither"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RelativeVariation, ScalesWithTheMagnitudeOfTheNominalValue) {
  const TVariation mass = ParseVariation("Mass=normal:100%:3%");
  const TAbsoluteDistribution normal = InUnitsOfTheField(mass, -80);
  EXPECT_DOUBLE_EQ(normal.first, -80);
  EXPECT_DOUBLE_EQ(normal.second, 2.4);  // a spread is never negative
  const TVariation band = ParseVariation("Mass=uniform:90%:110%");
  const TAbsoluteDistribution uniform = InUnitsOfTheField(band, -80);
  EXPECT_DOUBLE_EQ(uniform.first, -88);
  EXPECT_DOUBLE_EQ(uniform.second, -72);
}

TEST(Quantiles, OfTheTwoDistributions) {
  EXPECT_NEAR(Quantile({TDistribution::Normal, 10, 2}, 0.95), 10 + 2 * 1.6448536269514722, 1e-12);
  EXPECT_NEAR(Quantile({TDistribution::Normal, 10, 2}, 0.05), 10 - 2 * 1.6448536269514722, 1e-12);
  EXPECT_DOUBLE_EQ(Quantile({TDistribution::Uniform, 0.85, 0.95}, 0.05), 0.855);
}

TEST(SampleRandom, DependsOnSeedAndIndexOnly) {
  SampleRandom a(7, 12), b(7, 12), c(7, 13), d(8, 12);
  const double first = a.Uniform();
  EXPECT_EQ(first, b.Uniform());
  EXPECT_NE(first, c.Uniform());
  EXPECT_NE(first, d.Uniform());
}

TEST(SampleRandom, DrawsFromTheAskedDistribution) {
  // A fixed seed makes this exact and repeatable; the bounds are five standard errors wide.
  constexpr int kCount = 200'000;
  std::vector<double> normal, uniform;
  for (int i = 0; i < kCount; ++i) {
    SampleRandom random(1, static_cast<std::uint64_t>(i));
    normal.push_back(random.Draw({TDistribution::Normal, 3.8, 0.05}));
    uniform.push_back(random.Draw({TDistribution::Uniform, 0.85, 0.95}));
  }
  double sum = 0, squares = 0;
  for (double x : normal) sum += x;
  const double mean = sum / kCount;
  for (double x : normal) squares += (x - mean) * (x - mean);
  EXPECT_NEAR(mean, 3.8, 5 * 0.05 / std::sqrt(kCount));
  EXPECT_NEAR(std::sqrt(squares / (kCount - 1)), 0.05, 0.05 * 0.01);
  const TPercentiles spread = *PercentilesOf(uniform);
  EXPECT_GE(*std::min_element(uniform.begin(), uniform.end()), 0.85);
  EXPECT_LT(spread.max, 0.95);
  EXPECT_NEAR(spread.p50, 0.90, 0.001);
}

TEST(NearestRank, PicksAValueOfTheList) {
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(NearestRank(values, 5), 1);
  EXPECT_EQ(NearestRank(values, 50), 5);
  EXPECT_EQ(NearestRank(values, 95), 10);
  EXPECT_EQ(NearestRank({42}, 99), 42);
  EXPECT_FALSE(PercentilesOf({}).has_value());
}

}  // namespace
}  // namespace tebus::analysis
