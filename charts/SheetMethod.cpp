#include "charts/SheetMethod.h"

#include "core/DecimalText.h"
#include "core/Units.h"

namespace tebus::charts {

namespace {

std::string Fixed(double value, int digits) {
  return FormatFixed(value, {.precision = 15, .digits = digits});
}

// A constant of UIC 544-1 as the standard prints it, thousands apart: "52 840", "8,9".
std::string Constant(double value) {
  std::string text = FormatGeneral(value);
  const size_t end = text.find_first_not_of("0123456789");
  for (size_t at = end == std::string::npos ? text.size() : end; at > 3; at -= 3) {
    text.insert(at - 3, " ");
  }
  return text;
}

// The initial speed as the test's row computes it.
double KilometresPerHour(const TTestAssessment& test) {
  return static_cast<double>(InKilometresPerHour(test.Result.InitialSpeed).value());
}

const TTestAssessment& MethodTest(const std::vector<TTestAssessment>& tests) {
  for (const TTestAssessment& test : tests) {
    if (IsBrakedWeightSpeed(KilometresPerHour(test))) return test;
  }
  return tests.back();
}

TSheetRelation Lambda(const TTestAssessment& test, TBrakedWeightRelation relation, bool regimeG) {
  const bool vehicle = relation == TBrakedWeightRelation::Vehicle;
  const std::string who = vehicle ? "pojazd" : "pociąg";
  TSheetRelation row{.quantity = "λ " + who + " [%]", .relation = {}};
  const double speed = KilometresPerHour(test);
  const std::optional<TBrakedWeightConstants> constants = BrakedWeightConstants(relation, speed);
  const std::optional<double>& lambda = vehicle ? test.LambdaVehicle : test.LambdaTrain;
  if (regimeG) {
    row.relation = "nie wyznacza się w nastawieniu G (UIC 544-1 ocenia je inną metodą)";
  } else if (!constants) {
    row.relation = "λ = C / s − D: UIC 544-1 podaje C i D dla 100, 120, 140 i 160 km/h, nie dla " +
                   Fixed(speed, 2) + " km/h";
  } else {
    // A stop too long for the relation gives no braked weight; its value says by how much.
    const double value = lambda ? *lambda : constants->C / test.Result.Distance - constants->D;
    row.relation = "λ = C / s − D = " + Constant(constants->C) + " / " +
                   Fixed(test.Result.Distance, 2) + " − " + Constant(constants->D) + " = " +
                   Fixed(value, 1) + " %" + (lambda ? "" : ", brak masy hamującej") +
                   " (UIC 544-1, " + who + ", " + Fixed(speed, 0) + " km/h)";
  }
  return row;
}

TSheetRelation ResponseTime(const TTestAssessment& test) {
  TSheetRelation row{.quantity = "te [s]", .relation = {}};
  if (!test.Delay || !test.FillingTime || !test.ResponseTime) {
    row.relation = "te = ta + tf / 2: nie wyznaczono, ciśnienie w cylindrze nie wzrosło";
    return row;
  }
  row.relation = "te = ta + tf / 2 = " + Fixed(*test.Delay, 3) + " + " +
                 Fixed(*test.FillingTime, 3) + " / 2 = " + Fixed(*test.ResponseTime, 3) +
                 " s (EN 14531-1; tf do 95 % najwyższego ciśnienia)";
  return row;
}

TSheetRelation Deceleration(const TTestAssessment& test) {
  TSheetRelation row{.quantity = "ae [m/s²]", .relation = {}};
  const std::string relation = "ae = v₀² / (2 · (s − v₀ · te))";
  if (!test.ResponseTime) {
    row.relation = relation + ": nie wyznaczono bez te";
    return row;
  }
  const std::string v0 = Fixed(test.Result.InitialSpeed, 3);
  const std::string terms = v0 + "² / (2 · (" + Fixed(test.Result.Distance, 2) + " − " + v0 +
                            " · " + Fixed(*test.ResponseTime, 3) + "))";
  row.relation = relation + " = " + terms + " = " +
                 (test.Deceleration ? Fixed(*test.Deceleration, 3) + " m/s²"
                                    : std::string("—, bo s ≤ v₀ · te")) +
                 " (EN 14531-1)";
  return row;
}

TSheetRelation Adhesion(const TTestAssessment& test) {
  TSheetRelation row{.quantity = "Przyczepność max [-]", .relation = {}};
  const std::string relation = "τ = μ · K · n / (m · g)";
  if (!test.PeakAdhesion || !test.PeakAdhesionTerms || !test.PeakAdhesionSpeed) {
    row.relation = relation + ": nie wyznaczono (masa, liczba osi lub klocków nieczytelna)";
    return row;
  }
  const TAdhesionTerms& terms = *test.PeakAdhesionTerms;
  const bool exceeded = *test.PeakAdhesion > kDefaultAdhesionLimit;
  row.relation = relation + " = " + Fixed(terms.Mu, 3) + " · " + Fixed(terms.BlockForce, 2) +
                 " · " + FormatGeneral(terms.BlockCount) + " / (" + FormatGeneral(terms.Mass) +
                 " · " + FormatGeneral(kAdhesionGravity) + ") = " + Fixed(*test.PeakAdhesion, 3) +
                 " przy " + Fixed(*test.PeakAdhesionSpeed, 2) + " km/h, najwięcej w próbie; " +
                 (exceeded ? "PRZEKRACZA granicę " : "nie przekracza granicy ") +
                 FormatGeneral(kDefaultAdhesionLimit) +
                 " (K siła na klocek, n klocki na oś × osie, m masa całkowita)";
  return row;
}

}  // namespace

std::vector<TSheetRelation> MethodOf(const std::vector<TTestAssessment>& tests, bool regimeG,
                                     const std::string& material) {
  if (tests.empty()) return {};
  const TTestAssessment& test = MethodTest(tests);
  const double speed = KilometresPerHour(test);
  return {
      {.quantity = "Próba",
       .relation = "v₀ = " + Fixed(speed, 2) + " km/h = " + Fixed(test.Result.InitialSpeed, 3) +
                   " m/s, droga s = " + Fixed(test.Result.Distance, 2) + " m, czas " +
                   Fixed(test.Result.ElapsedTime, 2) + " s"},
      Lambda(test, TBrakedWeightRelation::Vehicle, regimeG),
      Lambda(test, TBrakedWeightRelation::Train, regimeG),
      ResponseTime(test),
      Deceleration(test),
      Adhesion(test),
      {.quantity = "Tarcie klocka μ",
       .relation = "μ(v, K) według wzoru materiału „" + material +
                   "” (lista „Materiał klocków”), w każdym kroku 1 ms"},
  };
}

}  // namespace tebus::charts
