/*
 * Checks the reader that sums a scan range of one frame into a profile or a line spectrum.
 * twoFrames supplies the peaks; the tests write them out through the fixture, request spectra, and
 * compare these with plain sums and with peak finder runs on those sums. The two line paths,
 * through a projected profile and through merged triples, are each held to their own reference.
 * Bad ranges, empty ranges and wrong callback combinations are covered as well.
 */
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_spectra.h"
#include "kova-spectra-reader/extract_spectra.h"
#include "kova-spectra-reader/single_frame_spectra_reader.h"

namespace {

using kova_spectra_test::denseCentroids;
using kova_spectra_test::LineSpectrum;
using kova_spectra_test::plainSum;
using kova_spectra_test::ProfileSpectrum;
using ovra::io::algorithms::SingleFrameSpectraReader;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::uint32_t kNumSamples = 3000;
constexpr std::uint32_t kScans = 6;

// Scans with a few peaks of several points each and some lone counts,
// indices ascending as an instrument stores them.
std::vector<kova_test::Scan> randomScans(unsigned seed, std::uint32_t span) {
  std::mt19937 rng(seed);
  std::vector<kova_test::Scan> scans(kScans);
  for (auto& scan : scans) {
    std::vector<std::uint32_t> indices;
    for (int peak = 0; peak < 8; ++peak) {
      const std::uint32_t centre = 10 + rng() % (span - 20);
      for (std::uint32_t k = centre - 3; k <= centre + 3; ++k) indices.push_back(k);
    }
    // With span 2900, peaks reach at most 10 + 2879 + 3 = 2892 and lone counts 2899. Even 2899 +
    // 100 = 2999 stays below the 3000 samples, so these scans alone do not lengthen a profile.
    for (int noise = 0; noise < 15; ++noise) indices.push_back(rng() % span);
    std::sort(indices.begin(), indices.end());
    // Lone counts can fall on a peak and peaks can overlap, so repeats are removed; unique needs
    // the sorted order for that.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const auto index : indices) scan.push_back({index, static_cast<std::uint32_t>(1 + rng() % 200)});
  }
  return scans;
}

kova_test::Analysis twoFrames() {
  kova_test::Analysis analysis;
  analysis.digitizerNumSamples = kNumSamples;
  analysis.frames.emplace_back().scans = randomScans(1, kNumSamples - 100);
  analysis.frames.back().id = 1;
  // One index within 100 of the sample count makes this frame's profile longer.
  auto scans = randomScans(2, kNumSamples - 100);
  // Index 2950 lies above everything randomScans produces for this span, so appending it keeps
  // scan 2 in ascending order. The expected profile length becomes 2950 + 100 = 3050 cells.
  scans[2].push_back({kNumSamples - 50, 9});
  analysis.frames.emplace_back().scans = scans;
  analysis.frames.back().id = 2;
  return analysis;
}

class SingleFrameSpectra : public kova_spectra_test::SpectraFixture {};

TEST_F(SingleFrameSpectra, RejectsUnknownFramesAndScanRanges) {
  auto& reader = open(twoFrames());
  // The cases also fix which error wins: the range from 9 to 7 is both reversed and beyond the 6
  // scans, and it gets the scan count message. The range from 4 to 2 is reversed but within the
  // frame, and gets the other one.
  const struct {
    std::int64_t frame;
    std::uint32_t begin, end;
    const char* message;
  } cases[] = {
      {99, 0, 1, "Invalid frame Id: 99"},
      {1, 0, 7, "Invalid scan range for frame, got [0, 7], frame has only [6] scans"},
      {1, 4, 2, "Invalid scan range, scan_end must be >= scan_begin"},
      {1, 9, 7, "Invalid scan range for frame, got [9, 7], frame has only [6] scans"},
  };
  int calls = 0;
  const auto count = [&calls](auto&&...) { ++calls; };
  for (const auto& c : cases) {
    SingleFrameSpectraReader spectra(reader);
    EXPECT_THAT([&] { spectra.readProfile(c.frame, c.begin, c.end, 15000, count); },
                ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    EXPECT_THAT([&] { spectra.readLineSpectrum(c.frame, c.begin, c.end, 15000, true, count); },
                ThrowsMessage<std::runtime_error>(StrEq(c.message)));
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(SingleFrameSpectra, ProfileIsThePlainSumOfTheRange) {
  const auto analysis = twoFrames();
  SingleFrameSpectraReader spectra(open(analysis));
  // The vector comparison below checks length along with the values. In the empty range of frame 2
  // the high index of scan 2 plays no part, so the profile keeps its 3000 cells.
  const struct {
    std::int64_t frame;
    std::uint32_t begin, end;
    std::size_t length;
  } cases[] = {
      {1, 1, 5, kNumSamples},
      {1, 0, kScans, kNumSamples},
      {2, 0, kScans, kNumSamples - 50 + 100},  // its largest index plus 100
      {2, 3, 3, kNumSamples},                  // an empty range: zeros
  };
  for (const auto& c : cases) {
    std::vector<ProfileSpectrum> delivered;
    spectra.readProfile(c.frame, c.begin, c.end, 15000, kova_spectra_test::profileCollector(delivered));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, c.frame);
    EXPECT_EQ(delivered[0].intensities, plainSum(analysis, {c.frame}, c.begin, c.end, c.length))
        << c.frame << " [" << c.begin << ", " << c.end << ")";
  }
}

// The line spectrum is the dense sweep, at the line request's resolution, of
// exactly the profile that the profile request returns, in m/z of the
// frame's calibration; also through the lookup table that the exports use.
TEST_F(SingleFrameSpectra, LineSpectrumIsTheDenseSweepOfTheProfile) {
  const auto analysis = twoFrames();
  const auto& calibration = analysis.mzCalibrations.front();
  for (const bool approximate : {false, true}) {
    SingleFrameSpectraReader spectra(open(analysis, approximate));
    for (const double resolution : {1000.0, 15000.0, 40000.0, 120000.0}) {
      for (const std::int64_t frame : {1, 2}) {
        std::vector<ProfileSpectrum> profiles;
        // The profile is requested at 15000 in every round while the line request varies its
        // resolution. That is enough for the reference, because denseCentroids applies the line
        // resolution itself.
        spectra.readProfile(frame, 0, kScans, 15000, kova_spectra_test::profileCollector(profiles));
        std::vector<LineSpectrum> lines;
        spectra.readLineSpectrum(frame, 0, kScans, resolution, true, kova_spectra_test::lineCollector(lines));
        ASSERT_EQ(lines.size(), 1u);
        const auto expected = denseCentroids(profiles.at(0).intensities, calibration, resolution);
        const auto& line = lines[0];
        EXPECT_EQ(line.id, frame);
        EXPECT_EQ(line.heights, expected.heights) << resolution;
        EXPECT_EQ(line.windowSums, expected.areas) << resolution;
        ASSERT_EQ(line.mz.size(), expected.positions.size()) << resolution;
        // Guards against a pass on empty or nearly empty spectra.
        EXPECT_GT(line.mz.size(), 20u);
        // Tolerances are in TOF indices, since the m/z values are turned back into indices first.
        // The lookup table is allowed a larger error than the direct conversion.
        const double tolerance = approximate ? 1e-3 : 1e-7;
        for (std::size_t k = 0; k < line.mz.size(); ++k)
          EXPECT_NEAR(kova_test::sampleIndexOfMz(calibration, line.mz[k]), expected.positions[k], tolerance);
      }
    }
  }
}

// Without profile projection the triples of the range are merged by index
// and clustered.
TEST_F(SingleFrameSpectra, LineSpectrumFromTriplesClustersTheMergedPeaks) {
  const auto analysis = twoFrames();
  const auto& calibration = analysis.mzCalibrations.front();
  SingleFrameSpectraReader spectra(open(analysis));
  std::vector<LineSpectrum> lines;
  spectra.readLineSpectrum(1, 1, 4, 15000, false, kova_spectra_test::lineCollector(lines));
  ASSERT_EQ(lines.size(), 1u);

  // Scans 1 to 3 are summed first and the nonzero cells become the merged peaks, so each index
  // appears once, in ascending order, with its intensities from different scans added up.
  const auto sum = plainSum(analysis, {1}, 1, 4, kNumSamples);
  std::vector<ovra::algorithm::RawPeak<int, int>> merged;
  for (std::size_t k = 0; k < sum.size(); ++k)
    if (sum[k] != 0) merged.push_back({static_cast<int>(k), sum[k], 0});
  ovra::algorithm::testing::Centroids expected;
  const double indexOffset = (calibration.c[0] - calibration.digitizerDelay) / calibration.digitizerTimebase;
  ovra::algorithm::SumPeakFinder(indexOffset, 15000).findPeaksSparse(merged, expected.sink());

  EXPECT_EQ(lines[0].heights, expected.heights);
  EXPECT_EQ(lines[0].windowSums, expected.areas);
  ASSERT_EQ(lines[0].mz.size(), expected.positions.size());
  for (std::size_t k = 0; k < lines[0].mz.size(); ++k)
    EXPECT_NEAR(kova_test::sampleIndexOfMz(calibration, lines[0].mz[k]), expected.positions[k], 1e-7);
}

TEST_F(SingleFrameSpectra, AnEmptyRangeGivesAnEmptyLineSpectrum) {
  SingleFrameSpectraReader spectra(open(twoFrames()));
  std::vector<LineSpectrum> lines;
  spectra.readLineSpectrum(1, 2, 2, 15000, true, kova_spectra_test::lineCollector(lines));
  // The callback is still called once, with empty spans, so a caller gets an answer for an empty
  // range too.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].mz.empty());
  EXPECT_TRUE(lines[0].heights.empty());
  EXPECT_TRUE(lines[0].windowSums.empty());
}

TEST_F(SingleFrameSpectra, ExactlyOneCallbackIsAccepted) {
  auto& reader = open(twoFrames());
  const auto line = [](std::int64_t, std::span<const double>, std::span<const float>, std::span<const float>) {};
  const auto profile = [](std::int64_t, std::span<const std::int32_t>) {};
  // Both callbacks together are refused, and so are none. The two rows without a callback differ
  // in the third field, which must not change the message.
  const struct {
    ovra::io::algorithms::SpectrumCallbacks callbacks;
    const char* message;
  } cases[] = {
      {{line, profile, true}, "Got both line spectrum and profile callback, only supports one at a time"},
      {{{}, {}, true}, "Missing callback for extract precursor"},
      {{{}, {}, false}, "Missing callback for extract precursor"},
  };
  for (const auto& c : cases)
    EXPECT_THAT(
        [&] {
          ovra::io::algorithms::extractSpectra(reader, {{1, {1}}}, {}, c.callbacks);
        },
        ThrowsMessage<std::runtime_error>(StrEq(c.message)));
}

}  // namespace
