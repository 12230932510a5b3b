#pragma once

// A block friction law the user gives, for the "Materiał" list's item "Własne prawo tarcia". The
// field FrictionLaw holds it as one text, its numbers with the decimal mark in force and its
// parts separated by ':' and '/' (as a study's --vary writes them):
//
//   karwatzki:K1:K2:K3:K4:K5   μ = K1 · (F + K2) / (F + K3) · (V + K4) / (V + K5)
//   table:V1:MU1/V2:MU2/…      μ linear in V between the points, constant beyond the ends
//
// F is the force on one block in kN, V the speed in km/h. The first form is the one published
// by Karwatzki for cast-iron and composite blocks (the README cites its constants). A law is
// evaluated in extended precision and its coefficient stored in single precision, as the
// built-in formulas' are.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "core/Extended.h"

namespace tebus {

// The list's item index of "Własne prawo tarcia".
constexpr int kOwnFrictionLaw = 10;

// A friction law that cannot be used, with the law as written in the message.
class EFrictionLawError : public Exception {
 public:
  EFrictionLawError(const std::string& message, std::string windowMessage)
      : Exception(message), windowMessage_(std::move(windowMessage)) {}
  const std::string& windowMessage() const override { return windowMessage_; }

 private:
  std::string windowMessage_;
};

struct TFrictionPoint {
  long double speed;  // km/h
  long double mu;
};

struct TFrictionLaw {
  enum class TForm { Karwatzki, Table };
  TForm form = TForm::Table;
  std::array<long double, 5> k{};      // Karwatzki: K1 to K5
  std::vector<TFrictionPoint> points;  // Table: speeds strictly rising
  std::string text;                    // as written, for messages
};

// Whether the field's text gives no law at all (empty or blanks only).
bool NoFrictionLaw(std::string_view text);

// The law written in `text` under the decimal mark in force. Raises EFrictionLawError naming the
// law and what is wrong with it.
TFrictionLaw ParseFrictionLaw(std::string_view text);

// The same law with its numbers written with the mark `to` instead of `from`.
std::string FrictionLawWithDecimalMark(std::string text, std::string_view from,
                                       std::string_view to);

// μ of `law` at `speedKmh` and the force on one block `blockForce` (kN), in the arithmetic `N`.
template <class N>
N FrictionOfLaw(const TFrictionLaw& law, N speedKmh, N blockForce) {
  if (law.form == TFrictionLaw::TForm::Karwatzki) {
    const auto& k = law.k;
    return N(k[0]) * (blockForce + N(k[1])) / (blockForce + N(k[2])) * (speedKmh + N(k[3])) /
           (speedKmh + N(k[4]));
  }
  const std::vector<TFrictionPoint>& p = law.points;
  if (!(speedKmh > N(p.front().speed))) return N(p.front().mu);
  if (!(speedKmh < N(p.back().speed))) return N(p.back().mu);
  std::size_t upper = 1;
  while (!(speedKmh < N(p[upper].speed))) ++upper;
  const TFrictionPoint& a = p[upper - 1];
  const TFrictionPoint& b = p[upper];
  return N(a.mu) + (N(b.mu) - N(a.mu)) * (speedKmh - N(a.speed)) / (N(b.speed) - N(a.speed));
}

// Where a law's μ is used: every speed from 0 to `maxSpeedKmh` with every block force from
// `minBlockForce` to `maxBlockForce` (kN).
struct TFrictionLawRange {
  long double maxSpeedKmh = 0;
  long double minBlockForce = 0;
  long double maxBlockForce = 0;
};

// Raises EFrictionLawError when `law` gives a negative, infinite or undefined μ anywhere in
// `range`, naming the law and the speed and force where it does.
void RefuseFrictionLawOutside(const TFrictionLaw& law, const TFrictionLawRange& range);

// Raises EFrictionLawError for a negative μ met by a run beyond the range checked before it (a
// descent that makes the vehicle faster than its test speed).
[[noreturn]] void RefuseNegativeFriction(const TFrictionLaw& law, long double mu,
                                         long double speedKmh, long double blockForce);

}  // namespace tebus
