#include "core/Friction.h"

namespace tebus {

namespace {

// The formulas are written for v in m/s: their speed constants are the double products of the
// km/h constants with 3.6 (18 = 5 × 3.6, 11.052 = 3.07 × 3.6, ...), used as they are.

// Dividing by 25.7 is a multiplication by the extended reciprocal of the double 25.7.
constexpr long double kReciprocalOf25_7 = 1.0L / 25.7;

// Every formula is written once for both kinds of fault check: `N` is Ext or DeferredExt. Each
// is inlined into StoreFrictionCoefficient, which reads its single-precision arguments where they
// are stored and stores its result: an extended value passed to a function goes through the stack
// as 80 bits, and an 80-bit store read back at once stalls the processor (about 10 ns on the
// development machine).

// Block force factors of the cast-iron formulas.
template <class N>
[[gnu::always_inline]] inline N B1(N k) {
  return (N(13.08) - N(0.083) * k) / (N(0.285) * k + 12.94);
}
template <class N>
[[gnu::always_inline]] inline N B2(N k) {
  return (N(11.33) - N(0.013) * k) / (N(0.28) * k + 11.33);
}

template <class N>
[[gnu::always_inline]] inline N S1(N v) {
  return (N(277) - N(9.576) * v) / (N(7.5600000000000005) * v + 100) +
         ((N(29.772) * v - 686) / (N(4.176) * v + 100)) * 0.23;
}

// Factor of "P10 Bgu" and "P10 EU07": (V + 100) / (5V + 100) with V in km/h.
template <class N>
[[gnu::always_inline]] inline N Bgu(N v, N k) {
  return ((N(3.6) * v + 100) / (N(18) * v + 100)) * 0.52 * B2(k);
}

// The composite-block formulas "P10 yBg" and "P10 yBgu": their intermediates are rounded to
// single precision as they are formed.
struct CompositeConstants {
  double forceExponent, scale, blockFactor, speedFactor;
};

// ExpOfDouble of the block-force term, through the memory.
template <class N>
[[gnu::always_inline]] inline N ForceExponential(N x, TFrictionMemory& memory) {
  return N::Computed(memory.Exp(ToDouble(x)));
}

template <class N>
[[gnu::always_inline]] inline N Composite(N v, N k, const CompositeConstants& c,
                                          TFrictionMemory& memory) {
  const SingleOf<N> a = ForceExponential(N(c.forceExponent) * k, memory) * c.scale - 0.5;
  const SingleOf<N> b = N(0.353) - N(a) * c.blockFactor;
  const SingleOf<N> cc = N(0.41) - N(b);
  const SingleOf<N> d = N(c.speedFactor) * a + 25.7;
  return ExpOfDouble(-v * 3.6 / d) * b + cc;
}

// The composite-block formulas "PKP yBg" and "PKP yBgu": z and w are kept in double precision.
struct PkpCompositeConstants {
  double forceExponent, wearBase, wearFactor, speedFactor, offset;
};

template <class N>
[[gnu::always_inline]] inline N PkpComposite(N v, N k, const PkpCompositeConstants& c,
                                             TFrictionMemory& memory) {
  const double z = ToDouble(ForceExponential(N(c.forceExponent) * k, memory));
  const N e = ExpOfDouble(-v * 3.6 * kReciprocalOf25_7);
  const double w = ToDouble((N(c.wearBase) - e * c.wearFactor) * z);
  return e * c.speedFactor + w - c.offset;
}

template <class N>
[[gnu::always_inline]] inline N Formula(int material, N v, N k, N t, TFrictionMemory& memory) {
  switch (material) {
    case 0:  // P10 Bg: (0.64V + 100) / (3.8V + 112)
      return ((N(0.64) * v * 3.6 + 100) / (N(3.8) * v * 3.6 + 112)) * 0.52 * B1(k);
    case 1:  // P10 Bgu
      return Bgu(v, k);
    case 2:  // P10 EU07: P10 Bgu times a factor falling from 1.32 towards two thirds with time
      return Bgu(v, k) * ((N(3) * t + 33) / (N(4.5) * t + 25));
    case 3:  // P10 111A: (0.12V + 100) / (3.07V + 103)
      return ((N(3.6) * v * 0.12 + 100) / (N(11.052) * v + 103)) * 0.52 * B2(k);
    case 4:  // PKP Bgu
      return B2(k) * 0.67 * S1(v);
    case 5:  // PKP Bg
      return B1(k) * 0.67 * S1(v);
    case 6:  // P10 yBg
      return Composite(v, k, {-0.03726, 2.135, 0.029, 20}, memory);
    case 7:  // P10 yBgu
      return Composite(v, k, {-0.02735, 1.68, 0.044, 21}, memory);
    case 8:  // PKP yBg
      return PkpComposite(v, k, {-0.021, 0.19, 0.095, 0.384, 0.028}, memory);
    default:  // 9, PKP yBgu
      return PkpComposite(v, k, {-0.017, 0.18, 0.09, 0.381, 0.022}, memory);
  }
}

}  // namespace

const std::array<std::string_view, kBlockMaterialItemCount>& BlockMaterialNames() {
  return kBlockMaterialNames;
}

template <TFaultCheck Check>
bool StoreFrictionCoefficient(int material, const float& v, const float& blockForce, const float& t,
                              TFrictionMemory& memory, float& mu) {
  using N = BasicExt<Check>;
  if (material < 0 || material >= kBlockMaterialCount) return false;
  mu = ToSingle(Formula<N>(material, v, blockForce, t, memory));
  return true;
}

template <TFaultCheck Check>
std::optional<float> FrictionCoefficient(int material, float v, float blockForce, float t,
                                         TFrictionMemory& memory) {
  float mu = 0;
  if (!StoreFrictionCoefficient<Check>(material, v, blockForce, t, memory, mu)) return std::nullopt;
  return mu;
}

template bool StoreFrictionCoefficient<TFaultCheck::AtEachOperation>(int, const float&,
                                                                     const float&, const float&,
                                                                     TFrictionMemory&, float&);
template bool StoreFrictionCoefficient<TFaultCheck::Deferred>(int, const float&, const float&,
                                                              const float&, TFrictionMemory&,
                                                              float&);

template std::optional<float> FrictionCoefficient<TFaultCheck::AtEachOperation>(int, float, float,
                                                                                float,
                                                                                TFrictionMemory&);
template std::optional<float> FrictionCoefficient<TFaultCheck::Deferred>(int, float, float, float,
                                                                         TFrictionMemory&);

}  // namespace tebus
