#pragma once

// A seeded Monte Carlo study of one vehicle: every sample draws a value for each varied field,
// writes it as text into its own copy of the fields (as typing it would), and brakes once from
// the test speed. A sample is therefore exactly what `tebus-cli run` gives with the sample's
// assignments, and its random numbers depend on the seed and its index alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/ParallelFor.h"
#include "analysis/Variation.h"
#include "core/Assessment.h"
#include "core/FieldTable.h"
#include "core/RunReports.h"

namespace tebus::analysis {

struct TSample {
  std::vector<std::string> texts;     // the text written into each varied field, in order
  std::optional<TTestResult> result;  // none when the run failed
  // The figures of the stop (λ, te, peak adhesion...), beside the result.
  std::optional<TTestAssessment> assessment;
  std::string error;  // the run's message when it failed
};

// One side of the one-at-a-time sensitivity: a varied field at one of its quantiles, every other
// field nominal.
struct TSensitivity {
  std::size_t variation = 0;  // index into the study's variations
  TSample low;                // at the 5th percentile of its distribution
  TSample high;               // at the 95th
};

class Study {
 public:
  // `vehicle`: the nominal vehicle (preset, files and assignments applied). Raises
  // EConvertError when a relative variation's field does not hold a number.
  Study(const FieldTable& vehicle, std::vector<TVariation> variations, std::uint64_t seed);

  const std::vector<TVariation>& variations() const { return variations_; }

  // The texts sample `index` writes into the varied fields.
  std::vector<std::string> Draw(std::uint64_t index) const;
  TSample RunSample(std::uint64_t index) const;
  // Samples 0 to count - 1, in index order whatever the number of threads. After a cancel the
  // list ends with the last sample of an unbroken run of finished ones.
  std::vector<TSample> Run(std::uint64_t count, unsigned threads,
                           const TParallelProgress& progress = {}) const;

  // Each variation at its 5th and 95th percentile with the others nominal.
  std::vector<TSensitivity> Sensitivities() const;

  // Brakes once with the given texts written into the varied fields.
  TSample RunWith(const std::vector<std::string>& texts) const;

 private:
  FieldTable vehicle_;
  std::vector<TVariation> variations_;
  std::vector<TAbsoluteDistribution> distributions_;
  std::vector<std::string> nominalTexts_;
  std::uint64_t seed_;
};

// The text a study writes for a drawn value: the general notation of the decimal mark in force.
std::string SampleText(double value);

}  // namespace tebus::analysis
