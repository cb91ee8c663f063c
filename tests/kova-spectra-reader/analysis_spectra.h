/*
 * Supplies the reference results and the plumbing that the spectra reader tests share. plainSum
 * and denseCentroids work out the expected spectra straight from an in-memory analysis, without
 * going through the reader. SpectraFixture writes that analysis out and opens it, and the
 * collectors turn the readers' callbacks into stored spectra that can be compared afterwards.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kova-data-reader/analysis_fixture.h"
#include "kova-data-reader/mox_reader.h"
#include "process-frames/sum_peak_finder.h"
#include "process-frames/test_frames.h"
#include "support/analysis.h"
#include "support/sample.h"

namespace kova_spectra_test {

// The intensities of TOF indices 0 .. length - 1, summed plainly over the
// scans [scanBegin, scanEnd) of the given frames of a description.
inline std::vector<std::int32_t> plainSum(const kova_test::Analysis& analysis, const std::vector<std::int64_t>& ids,
                                          std::uint32_t scanBegin, std::uint32_t scanEnd, std::size_t length) {
  // A frame counts once even if its id is listed twice, and ids without a frame add nothing. An
  // index at or beyond length throws from at(), so length must cover every peak in the range.
  std::vector<std::int32_t> sums(length, 0);
  for (const auto& frame : analysis.frames)
    if (std::find(ids.begin(), ids.end(), frame.id) != ids.end())
      for (std::uint32_t scan = scanBegin; scan < scanEnd; ++scan)
        for (const auto& peak : frame.scans.at(scan)) sums.at(peak.index) += static_cast<std::int32_t>(peak.intensity);
  return sums;
}

// The centroids of the dense sweep over a profile, in TOF index units, for
// the TOF grid of a calibration row.
inline ovra::algorithm::testing::Centroids denseCentroids(const std::vector<std::int32_t>& profile,
                                                          const kova_test::MzCalibration& calibration,
                                                          double resolution) {
  ovra::algorithm::testing::Centroids found;
  // With c[0] 300, a delay of 10000 and a timebase of 0.2 this gives (300 - 10000) / 0.2 = -48500.
  const double indexOffset = (calibration.c[0] - calibration.digitizerDelay) / calibration.digitizerTimebase;
  ovra::algorithm::SumPeakFinder(indexOffset, resolution).findPeaks(profile, 0, found.sink());
  return found;
}

class SpectraFixture : public ovra::test::AnalysisFixture {
 protected:
  // Each call replaces reader_, so a reference from an earlier call dangles; a test that loops
  // over analyses must build its spectra reader anew after each open.
  ovra::io::kova::MoxReader& open(const kova_test::Analysis& analysis, bool approximate = false) {
    write(analysis);
    std::optional<ovra::io::kova::FastIndexToMzApproximation> approximation;
    if (approximate) approximation = ovra::io::kova::FastIndexToMzApproximation{1e-6};
    reader_ = std::make_unique<ovra::io::kova::MoxReader>(folder_.string(), std::nullopt, approximation,
                                                          ovra::io::kova::PressureCompensationStrategy::None);
    return *reader_;
  }

  std::unique_ptr<ovra::io::kova::MoxReader> reader_;
};

// A line spectrum as delivered.
struct LineSpectrum {
  std::int64_t id;
  std::vector<double> mz;
  std::vector<float> heights, windowSums;
};

struct ProfileSpectrum {
  std::int64_t id;
  std::vector<std::int32_t> intensities;
};

template <class Spectra>
auto lineCollector(Spectra& spectra) {
  // The spans are copied into vectors, while spectra is held by reference and must outlive the
  // callback.
  return [&spectra](std::int64_t id, std::span<const double> mz, std::span<const float> heights,
                    std::span<const float> windowSums) {
    spectra.push_back(
        {id, {mz.begin(), mz.end()}, {heights.begin(), heights.end()}, {windowSums.begin(), windowSums.end()}});
  };
}

template <class Spectra>
auto profileCollector(Spectra& spectra) {
  return [&spectra](std::int64_t id, std::span<const std::int32_t> intensities) {
    spectra.push_back({id, {intensities.begin(), intensities.end()}});
  };
}

}  // namespace kova_spectra_test
