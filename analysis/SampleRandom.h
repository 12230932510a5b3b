#pragma once

// The random numbers of one study sample. They depend on the study's seed and the sample's index
// alone, never on which thread runs the sample or in what order, so a study gives the same bytes
// on one thread or on many, and any single sample can be drawn again by itself.

#include <cstdint>

#include "analysis/Variation.h"

namespace tebus::analysis {

class SampleRandom {
 public:
  SampleRandom(std::uint64_t seed, std::uint64_t sampleIndex);

  // Uniform on [0, 1), 53 random bits.
  double Uniform();
  // Standard normal, by the Box-Muller transform of two uniforms.
  double Normal();
  double Draw(const TAbsoluteDistribution& distribution);

 private:
  std::uint64_t Next();
  std::uint64_t state_;
};

}  // namespace tebus::analysis
