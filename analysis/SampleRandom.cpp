#include "analysis/SampleRandom.h"

#include <cmath>
#include <numbers>

namespace tebus::analysis {

namespace {

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators", 2014):
// a 64-bit counter passed through a strong mixing function, so the streams of neighbouring
// sample indices are unrelated.
constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

SampleRandom::SampleRandom(std::uint64_t seed, std::uint64_t sampleIndex)
    : state_(Mix(seed) ^ Mix(sampleIndex * kGoldenGamma + 1)) {}

std::uint64_t SampleRandom::Next() {
  state_ += kGoldenGamma;
  return Mix(state_);
}

double SampleRandom::Uniform() {
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double SampleRandom::Normal() {
  // 1 - U lies in (0, 1], so the logarithm is finite.
  const double radius = std::sqrt(-2 * std::log(1 - Uniform()));
  return radius * std::cos(2 * std::numbers::pi * Uniform());
}

double SampleRandom::Draw(const TAbsoluteDistribution& d) {
  if (d.distribution == TDistribution::Uniform) return d.first + Uniform() * (d.second - d.first);
  return d.first + d.second * Normal();
}

}  // namespace tebus::analysis
