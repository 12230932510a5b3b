#include "core/FrictionLaw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/DecimalText.h"
#include "core/Quoted.h"

namespace tebus {

namespace {

constexpr std::string_view kLawBlanks = " \t\r\n\f\v";
constexpr std::string_view kKarwatzki = "karwatzki";
constexpr std::string_view kTable = "table";
// More points than any published curve has; a longer table is more likely a pasted file.
constexpr std::size_t kMostTablePoints = 100;

std::string_view TrimmedLaw(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kLawBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kLawBlanks) - first + 1);
}

bool SameLawLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::vector<std::string_view> SplitLaw(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A number as messages write it, with the decimal mark in force.
std::string ShownLawNumber(long double value, int digits) {
  return FormatFixed(value, {.precision = 15, .digits = digits});
}

// μ as messages write it: four decimals, or four significant digits when it is smaller.
std::string ShownMu(long double mu) {
  const long double size = std::fabs(mu);
  const int digits =
      size > 0 && size < 0.001L ? 3 - static_cast<int>(std::floor(std::log10(size))) : 4;
  return ShownLawNumber(mu, digits);
}

class Refusal {
 public:
  explicit Refusal(std::string_view law) : quoted_(Quoted(TrimmedLaw(law))) {}

  [[noreturn]] void Because(const std::string& english, const std::string& polish) const {
    throw EFrictionLawError("FrictionLaw " + quoted_ + english, "Prawo tarcia " + quoted_ + polish);
  }

  [[noreturn]] void Malformed() const {
    Because(": expected karwatzki:K1:K2:K3:K4:K5 or table:V1:MU1/V2:MU2/…",
            ": oczekiwano karwatzki:K1:K2:K3:K4:K5 albo table:V1:MU1/V2:MU2/…");
  }

  long double Number(std::string_view part) const {
    const std::string_view text = TrimmedLaw(part);
    long double value = 0;
    try {
      value = ParseDecimal(text).value();
    } catch (const EConvertError&) {
      Because(": " + Quoted(text) + " is not a number", ": " + Quoted(text) + " nie jest liczbą");
    }
    if (!std::isfinite(value)) {
      Because(": " + Quoted(text) + " is not a finite number",
              ": " + Quoted(text) + " nie jest liczbą skończoną");
    }
    return value;
  }

 private:
  std::string quoted_;
};

TFrictionLaw KarwatzkiLaw(const Refusal& refusal, const std::vector<std::string_view>& parts) {
  if (parts.size() != 6) {
    const std::string count = std::to_string(parts.size() - 1);
    refusal.Because(": karwatzki takes five numbers, not " + count,
                    ": karwatzki wymaga pięciu liczb, nie " + count);
  }
  TFrictionLaw law;
  law.form = TFrictionLaw::TForm::Karwatzki;
  for (std::size_t i = 0; i < law.k.size(); ++i) law.k[i] = refusal.Number(parts[i + 1]);
  return law;
}

TFrictionLaw TableLaw(const Refusal& refusal, std::string_view points) {
  TFrictionLaw law;
  law.form = TFrictionLaw::TForm::Table;
  for (const std::string_view point : SplitLaw(points, '/')) {
    const std::vector<std::string_view> pair = SplitLaw(point, ':');
    if (pair.size() != 2) refusal.Malformed();
    const TFrictionPoint p{refusal.Number(pair[0]), refusal.Number(pair[1])};
    if (!law.points.empty() && !(p.speed > law.points.back().speed)) {
      refusal.Because(": the speeds of a table must rise (" + ShownLawNumber(p.speed, 2) +
                          " after " + ShownLawNumber(law.points.back().speed, 2) + ")",
                      ": prędkości tabeli muszą rosnąć (" + ShownLawNumber(p.speed, 2) + " po " +
                          ShownLawNumber(law.points.back().speed, 2) + ")");
    }
    law.points.push_back(p);
    if (law.points.size() > kMostTablePoints) {
      const std::string most = std::to_string(kMostTablePoints);
      refusal.Because(": a table holds at most " + most + " points",
                      ": tabela może mieć najwyżej " + most + " punktów");
    }
  }
  return law;
}

[[noreturn]] void RefuseLawAt(const TFrictionLaw& law, const std::string& what,
                              long double speedKmh, long double blockForce) {
  // A table's μ does not depend on the force.
  const bool table = law.form == TFrictionLaw::TForm::Table;
  const std::string at = ShownLawNumber(speedKmh, 2) + " km/h";
  const std::string force = table ? "" : ShownLawNumber(blockForce, 2) + " kN";
  Refusal(law.text).Because(
      " gives " + what + " at " + at + (table ? "" : " and " + force) +
          "; a law must give μ of 0 or more from 0 km/h to the test speed over the run's "
          "block forces",
      " daje " + what + " przy " + at + (table ? "" : " i " + force) +
          "; prawo musi dawać μ ≥ 0 od 0 km/h do prędkości testu przy siłach nacisku biegu");
}

[[noreturn]] void RefuseLawPole(const TFrictionLaw& law, const std::string& where) {
  Refusal(law.text).Because(" has no finite μ at " + where + " (a zero denominator)",
                            " nie ma skończonego μ przy " + where + " (mianownik zero)");
}

void CheckLawValue(const TFrictionLaw& law, long double speedKmh, long double blockForce) {
  const long double mu = FrictionOfLaw<long double>(law, speedKmh, blockForce);
  if (std::isnan(mu)) RefuseLawAt(law, "no μ", speedKmh, blockForce);
  if (!std::isfinite(mu)) RefuseLawAt(law, "an infinite μ", speedKmh, blockForce);
  if (mu < 0) RefuseLawAt(law, "μ = " + ShownMu(mu), speedKmh, blockForce);
}

bool WithinLaw(long double value, long double low, long double high) {
  return low <= value && value <= high;
}

}  // namespace

bool NoFrictionLaw(std::string_view text) {
  return TrimmedLaw(text).empty();
}

TFrictionLaw ParseFrictionLaw(std::string_view text) {
  const Refusal refusal(text);
  const std::string_view law = TrimmedLaw(text);
  const std::size_t colon = law.find(':');
  if (colon == std::string_view::npos) refusal.Malformed();
  const std::string_view form = TrimmedLaw(law.substr(0, colon));
  TFrictionLaw parsed;
  if (SameLawLetters(form, kKarwatzki)) {
    parsed = KarwatzkiLaw(refusal, SplitLaw(law, ':'));
  } else if (SameLawLetters(form, kTable)) {
    parsed = TableLaw(refusal, law.substr(colon + 1));
  } else {
    refusal.Malformed();
  }
  parsed.text = std::string(law);
  return parsed;
}

std::string FrictionLawWithDecimalMark(std::string text, std::string_view from,
                                       std::string_view to) {
  if (from == to) return text;
  std::string rewritten;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(":/", start);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    rewritten += WithDecimalMark(text.substr(start, stop - start), from, to);
    if (end == std::string::npos) break;
    rewritten += text[end];
    start = end + 1;
  }
  return rewritten;
}

// Each factor of Karwatzki's form, (x + a) / (x + b), is monotonic on an interval without its
// pole, so the product takes its extremes at the corners of the range; a table's μ is linear
// between its points, so it takes them at the range's ends and the points within.
void RefuseFrictionLawOutside(const TFrictionLaw& law, const TFrictionLawRange& range) {
  const long double vmax = std::max(range.maxSpeedKmh, 0.0L);
  const long double fmin = std::min(range.minBlockForce, range.maxBlockForce);
  const long double fmax = std::max(range.minBlockForce, range.maxBlockForce);
  if (law.form == TFrictionLaw::TForm::Karwatzki) {
    if (WithinLaw(-law.k[2], fmin, fmax))
      RefuseLawPole(law, "F = " + ShownLawNumber(-law.k[2], 2) + " kN");
    if (WithinLaw(-law.k[4], 0, vmax)) RefuseLawPole(law, ShownLawNumber(-law.k[4], 2) + " km/h");
    for (const long double v : {0.0L, vmax}) {
      for (const long double f : {fmin, fmax}) CheckLawValue(law, v, f);
    }
    return;
  }
  CheckLawValue(law, 0, fmin);
  CheckLawValue(law, vmax, fmin);
  for (const TFrictionPoint& point : law.points) {
    if (WithinLaw(point.speed, 0, vmax)) CheckLawValue(law, point.speed, fmin);
  }
}

void RefuseNegativeFriction(const TFrictionLaw& law, long double mu, long double speedKmh,
                            long double blockForce) {
  RefuseLawAt(law, "μ = " + ShownMu(mu), speedKmh, blockForce);
}

}  // namespace tebus
