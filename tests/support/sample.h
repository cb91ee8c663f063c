#pragma once

#include <cstdint>

#include "support/analysis.h"

namespace kova_test {

// A realistic acquisition: compounds with isotope envelopes that elute over
// time and drift through mobility, on a background of uniform noise. Each
// cycle is one MS1 frame followed by dromi MS/MS frames whose precursors are
// the compounds most abundant at that time; every precursor is fragmented in
// `framesPerPrecursor` consecutive MS/MS frames over the same scan range.
// The defaults are the benchmark run; an LZF copy sets compression to 1.
struct SampleParameters {
  std::uint32_t digitizerNumSamples = 400000;
  std::uint32_t numScans = 900;
  int schemaMajor = 3;
  int schemaMinor = 6;
  int compression = kZstdCompression;
  int zstdLevel = 3;
  std::uint32_t cycles = 100;
  std::uint32_t ms1Peaks = 200000;
  std::uint32_t msMsFramesPerCycle = 8;
  std::uint32_t precursorsPerFrame = 10;
  std::uint32_t framesPerPrecursor = 2;
  std::uint32_t precursorScans = 25;
  std::uint32_t peaksPerPrecursor = 400;
  std::uint32_t compounds = 40;
  double noiseFraction = 0.5;
  double intensityMedian = 50.0;  // of the log-normal intensities
  double intensitySigma = 0.8;    // of their logarithm
  double cycleSeconds = 1.1;
  std::uint64_t seed = 20261229;
};

Analysis makeSample(const SampleParameters& parameters);

// The stored index of an m/z under the sample's calibration (uncompensated).
double sampleIndexOfMz(const MzCalibration& calibration, double mz);

}  // namespace kova_test
