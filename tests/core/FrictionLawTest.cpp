// The friction law the user gives: how its text is read, what μ it gives, and which laws are
// refused because they give a negative, infinite or undefined μ where a run would use them.

#include "core/FrictionLaw.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

std::string ParseError(const std::string& text) {
  try {
    ParseFrictionLaw(text);
  } catch (const EFrictionLawError& error) {
    return error.message();
  }
  return {};
}

struct BadLaw {
  const char* name;
  std::string text;
  std::string message;  // after "FrictionLaw '<text>'"
};

class FrictionLawRefused : public ::testing::TestWithParam<BadLaw> {};

TEST_P(FrictionLawRefused, NamingTheLawAndWhatIsWrong) {
  DecimalMarkScope comma(",");
  const BadLaw& bad = GetParam();
  EXPECT_EQ(ParseError(bad.text), "FrictionLaw '" + bad.text + "'" + bad.message);
}

const std::string kExpected = ": expected karwatzki:K1:K2:K3:K4:K5 or table:V1:MU1/V2:MU2/…";

INSTANTIATE_TEST_SUITE_P(
    Texts, FrictionLawRefused,
    ::testing::Values(
        BadLaw{"NoForm", "0,3", kExpected}, BadLaw{"UnknownForm", "tabel:0:0,3", kExpected},
        BadLaw{"FourConstants", "karwatzki:1:2:3:4", ": karwatzki takes five numbers, not 4"},
        BadLaw{"SixConstants", "karwatzki:1:2:3:4:5:6", ": karwatzki takes five numbers, not 6"},
        BadLaw{"FullStopUnderComma", "karwatzki:0.6:1:2:3:4", ": '0.6' is not a number"},
        BadLaw{"EmptyNumber", "karwatzki:0,6::2:3:4", ": '' is not a number"},
        BadLaw{"Overflowing", "table:0:1e5000", ": '1e5000' is not a number"},
        BadLaw{"Infinite", "table:0:inf", ": 'inf' is not a number"},
        BadLaw{"PointWithoutMu", "table:0:0,3/50", kExpected},
        BadLaw{"PointWithThreeParts", "table:0:0,3:1", kExpected},
        BadLaw{"EmptyTable", "table:", kExpected},
        BadLaw{"SpeedsFalling", "table:0:0,3/80:0,2/60:0,25",
               ": the speeds of a table must rise (60,00 after 80,00)"},
        BadLaw{"SpeedRepeated", "table:0:0,3/0:0,2",
               ": the speeds of a table must rise (0,00 after 0,00)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrictionLaw, TableOfMoreThanAHundredPointsIsRefused) {
  DecimalMarkScope comma(",");
  std::string text = "table:0:0,3";
  for (int v = 1; v <= 100; ++v) text += "/" + std::to_string(v) + ":0,3";
  EXPECT_NE(ParseError(text).find("a table holds at most 100 points"), std::string::npos);
  text.resize(text.rfind('/'));
  EXPECT_EQ(ParseError(text), "");
}

// Values worked out by hand from the two forms.
TEST(FrictionLaw, GivesTheFormsValues) {
  DecimalMarkScope comma(",");
  // 0,024 · (30 + 62,5) / (30 + 12,5) · (100 + 100) / (100 + 20) = 0,0870588…
  const TFrictionLaw karwatzki = ParseFrictionLaw(" Karwatzki : 0,024:62,5:12,5:100:20 ");
  EXPECT_NEAR(FrictionOfLaw<long double>(karwatzki, 100, 30), 0.0870588235294, 1e-12);
  EXPECT_EQ(karwatzki.text, "Karwatzki : 0,024:62,5:12,5:100:20");

  const TFrictionLaw table = ParseFrictionLaw("table:10:0,4/40:0,25/200:0,15");
  for (const auto& [speed, mu] :
       {std::pair{0.0L, 0.4L}, std::pair{10.0L, 0.4L}, std::pair{20.0L, 0.35L},
        std::pair{40.0L, 0.25L}, std::pair{120.0L, 0.2L}, std::pair{200.0L, 0.15L},
        std::pair{300.0L, 0.15L}}) {
    EXPECT_NEAR(FrictionOfLaw<long double>(table, speed, 17), mu, 1e-15) << speed;
  }
  const TFrictionLaw point = ParseFrictionLaw("table:50:0,3");
  EXPECT_EQ(FrictionOfLaw<long double>(point, 0, 0), FrictionOfLaw<long double>(point, 99, 9));
}

struct RangeCase {
  const char* name;
  std::string law;
  TFrictionLawRange range;
  std::string message;  // after "FrictionLaw '<law>'"; empty: the law holds
};

class FrictionLawOverTheRun : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FrictionLawOverTheRun, IsRefusedWhereItFails) {
  DecimalMarkScope comma(",");
  const RangeCase& c = GetParam();
  const TFrictionLaw law = ParseFrictionLaw(c.law);
  std::string message;
  try {
    RefuseFrictionLawOutside(law, c.range);
  } catch (const EFrictionLawError& error) {
    message = error.message();
  }
  EXPECT_EQ(message, c.message.empty() ? "" : "FrictionLaw '" + c.law + "'" + c.message);
}

const std::string kRule =
    "; a law must give μ of 0 or more from 0 km/h to the test speed over the run's block forces";

// The stock vehicle's forces run from -2,72 kN (the spring, cylinder empty) to 30,6 kN.
constexpr TFrictionLawRange kStock{
    .maxSpeedKmh = 100.36, .minBlockForce = -2.72, .maxBlockForce = 30.6};

INSTANTIATE_TEST_SUITE_P(
    Laws, FrictionLawOverTheRun,
    ::testing::Values(RangeCase{"PublishedForm", "karwatzki:0,6:100:150:100:150", kStock, ""},
                      RangeCase{"ZeroIsAllowed", "table:0:0,2/100,36:0", kStock, ""},
                      RangeCase{"NegativeAtTheTestSpeed", "table:0:0,2/100:0,2/100,5:-0,1", kStock,
                                " gives μ = -0,0160 at 100,36 km/h" + kRule},
                      RangeCase{"NegativeBeyondTheTestSpeedOnly", "table:0:0,2/100,5:0,2/110:-0,1",
                                kStock, ""},
                      RangeCase{"NegativePointWithin", "table:0:0,2/30:-0,05/200:0,2", kStock,
                                " gives μ = -0,0500 at 30,00 km/h" + kRule},
                      RangeCase{"NegativeCorner", "karwatzki:0,3:-10:20:5:50", kStock,
                                " gives μ = -0,0221 at 0,00 km/h and -2,72 kN" + kRule},
                      RangeCase{"PoleInTheForces", "karwatzki:0,3:10:-12:5:50", kStock,
                                " has no finite μ at F = 12,00 kN (a zero denominator)"},
                      RangeCase{"PoleAtTheSpringForce", "karwatzki:0,3:10:2,72:5:50", kStock,
                                " has no finite μ at F = -2,72 kN (a zero denominator)"},
                      RangeCase{"PoleInTheSpeeds", "karwatzki:0,3:10:20:5:-60", kStock,
                                " has no finite μ at 60,00 km/h (a zero denominator)"},
                      RangeCase{"PoleBeyondTheTestSpeed", "karwatzki:0,3:10:20:5:-120", kStock,
                                " gives μ = -0,0053 at 0,00 km/h and -2,72 kN" + kRule},
                      RangeCase{"Overflowing", "karwatzki:1e4932:1:5:3:4", kStock,
                                " gives an infinite μ at 0,00 km/h and -2,72 kN" + kRule}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrictionLaw, NumbersTakeTheOtherMarkPartByPart) {
  EXPECT_EQ(FrictionLawWithDecimalMark("karwatzki:0,024:62,5:12,5:100:20", ",", "."),
            "karwatzki:0.024:62.5:12.5:100:20");
  EXPECT_EQ(FrictionLawWithDecimalMark("table:0:0.2/300.5:0.2", ".", ","), "table:0:0,2/300,5:0,2");
  // Not numbers: as they are.
  EXPECT_EQ(FrictionLawWithDecimalMark("tabel:a,b/0,5x", ",", "."), "tabel:a,b/0,5x");
}

}  // namespace
}  // namespace tebus
