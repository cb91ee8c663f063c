#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kova-spectra-reader/stripe_accumulator.h"
#include "process-frames/sum_peak_finder.h"
#include "stripe_test_support.h"

namespace {

using kova_spectra_test::FakeFrames;
using kova_spectra_test::Scans;
using ovra::algorithm::SumPeakFinder;
using ovra::algorithm::testing::Centroids;
using ovra::io::algorithms::CentroidBuffers;
using ovra::io::algorithms::DecodedScans;
using ovra::io::algorithms::StripeCalibration;
using ovra::io::algorithms::StripeLineBuilder;
using ovra::io::algorithms::StripeProfileBuilder;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Frames of a precursor: peaks of a few isotope-like clusters with ties and
// flat tops, spread over scans, plus lone noise counts.
Scans randomFrame(std::mt19937& rng, std::uint32_t scans, std::int32_t span) {
  Scans frame(scans);
  for (auto& scan : frame) {
    std::vector<std::int32_t> indices;
    for (int cluster = 0; cluster < 6; ++cluster) {
      const auto centre = static_cast<std::int32_t>(rng() % static_cast<unsigned>(span - 40)) + 20;
      for (int k = -4; k <= 4; ++k)
        if (rng() % 3 != 0) indices.push_back(centre + k);
    }
    for (int noise = 0; noise < 20; ++noise)
      indices.push_back(static_cast<std::int32_t>(rng() % static_cast<unsigned>(span)));
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const auto index : indices) scan.emplace_back(index, static_cast<std::int32_t>(1 + rng() % 300));
  }
  return frame;
}

std::vector<std::uint64_t> bitsOf(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (const double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

std::vector<std::uint32_t> bitsOf(const std::vector<float>& values) {
  std::vector<std::uint32_t> bits;
  for (const float v : values) bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

// Centroids the stripe and holds the centroids, bit for bit, to those of the
// plain dense sweep over `expected`; returns how many there are.
std::size_t expectCentroidsOfDenseSweep(StripeProfileBuilder& builder, const StripeCalibration& calibration,
                                        const std::vector<std::int32_t>& expected, CentroidBuffers& found) {
  Centroids dense;
  SumPeakFinder(calibration.indexOffset(), calibration.resolution).findPeaks(expected, 0, dense.sink());
  found.positions.clear();
  found.heights.clear();
  found.windowSums.clear();
  builder.centroid(found);
  EXPECT_EQ(bitsOf(found.positions), bitsOf(dense.positions));
  EXPECT_EQ(bitsOf(found.heights), bitsOf(dense.heights));
  EXPECT_EQ(bitsOf(found.windowSums), bitsOf(dense.areas));
  return dense.positions.size();
}

// The stripe's centroids are those of the plain dense sweep over the plain
// sum of its frames, bit for bit, also in a profile that other stripes used.
TEST(StripeProfileBuilder, CentroidsEqualTheDenseSweepOfTheSummedProfile) {
  const struct {
    double c0, timeDelay, timeBase, resolution;
    std::uint64_t numSamples;
    std::int32_t span;
  } settings[] = {
      {300.0, 10000.0, 0.2, 15000.0, 400000, 400000},  // the sample calibration
      {0.0, 0.0, 1.0, 50.0, 3000, 3000},               // widths change every 300 indices
      {0.0, 0.0, 1.0, 50.0, 3000, 9000},               // indices beyond the sample count
      {0.0, 0.0, 1.0, 50.0, 100, 50},                  // shorter than the widest window's padding
  };
  CentroidBuffers found;
  std::size_t peaks = 0;
  for (const auto& s : settings) {
    const StripeCalibration calibration{nullptr, s.c0, s.timeDelay, s.timeBase, s.resolution};
    for (unsigned seed = 1; seed <= 5; ++seed) {
      std::mt19937 rng(seed);
      FakeFrames frames;
      StripeProfileBuilder builder(calibration, s.numSamples);
      DecodedScans decoded(0, 0, true);
      const std::vector<std::int64_t> ids{1, 2, 3};
      for (const auto id : ids) {
        frames.set(id, randomFrame(rng, 5, s.span));
        frames.decoder()(id, 0, 5, decoded);
        builder.add(id, decoded);
      }
      builder.sumInto(found.profile);
      const auto summed = found.profile.profile();
      const auto expectedProfile = frames.bruteForceSum(ids, 0, 5, summed.size());
      ASSERT_TRUE(std::equal(expectedProfile.begin(), expectedProfile.end(), summed.begin(), summed.end()));

      SCOPED_TRACE(testing::Message() << s.resolution << " seed " << seed);
      peaks += expectCentroidsOfDenseSweep(builder, calibration, expectedProfile, found);
    }
  }
  EXPECT_GT(peaks, 500u);
}

// A stripe over many frames keeps no more peaks than its profile has cells,
// and its sum and centroids stay those of the plain sum of all its frames.
TEST(StripeProfileBuilder, ManyFramesKeepFewPeaksAndTheSameSum) {
  const struct {
    std::uint64_t numSamples;
    std::int32_t span;
    int frameCount;
  } settings[] = {
      {100, 50, 40},     // every frame or two outgrows the profile
      {3000, 3000, 60},  // a dozen frames fill the profile
      {3000, 9000, 25},  // indices beyond the sample count
  };
  const StripeCalibration calibration{nullptr, 0.0, 0.0, 1.0, 50.0};
  CentroidBuffers found;
  for (const auto& s : settings) {
    std::mt19937 rng(s.frameCount);
    FakeFrames frames;
    StripeProfileBuilder builder(calibration, s.numSamples);
    DecodedScans decoded(0, 0, true);
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= s.frameCount; ++id) {
      ids.push_back(id);
      frames.set(id, randomFrame(rng, 5, s.span));
      frames.decoder()(id, 0, 5, decoded);
      builder.add(id, decoded);
      builder.sumInto(found.profile);
      EXPECT_LE(builder.keptPeaks(), found.profile.length()) << s.span << " frame " << id;
    }
    const auto summed = found.profile.profile();
    const auto expectedProfile = frames.bruteForceSum(ids, 0, 5, summed.size());
    ASSERT_TRUE(std::equal(expectedProfile.begin(), expectedProfile.end(), summed.begin(), summed.end())) << s.span;

    SCOPED_TRACE(testing::Message() << s.span);
    expectCentroidsOfDenseSweep(builder, calibration, expectedProfile, found);
  }
}

// Each frame is summed with the length the profile had once it was added: a
// scan out of order can hold an index beyond its frame's reach, which stays
// out even where a later frame lengthens the profile to cover it.
TEST(StripeProfileBuilder, SumsEachFrameWithinItsOwnLength) {
  const StripeCalibration calibration{nullptr, 0.0, 0.0, 1.0, 15000.0};
  StripeProfileBuilder builder(calibration, 100);
  FakeFrames frames;
  frames.set(1, {{{50, 7}, {400, 9}, {10, 1}}});  // the last index, 10, gives 110 cells
  frames.set(2, {{{400, 3}, {500, 2}}});          // 600 cells
  DecodedScans decoded(0, 0, true);
  for (const std::int64_t id : {1, 2}) {
    frames.decoder()(id, 0, 1, decoded);
    builder.add(id, decoded);
  }
  CentroidBuffers buffers;
  builder.sumInto(buffers.profile);
  std::vector<std::int32_t> expected(600, 0);
  expected[10] = 1;
  expected[50] = 7;
  expected[400] = 3;
  expected[500] = 2;
  const auto summed = buffers.profile.profile();
  EXPECT_EQ(std::vector<std::int32_t>(summed.begin(), summed.end()), expected);
}

TEST(StripeLineBuilder, CentroidsTheMergedTriplesAndKeepsTheScanCount) {
  const StripeCalibration calibration{nullptr, 0.0, 0.0, 1.0, 15000.0};
  StripeLineBuilder builder(calibration);
  FakeFrames frames;
  frames.set(1, {{{100, 5}}, {{100, 3}, {2000, 9}}});
  frames.set(2, {{{2000, 1}}, {}});
  frames.set(3, {{}});
  DecodedScans decoded(0, 0, true);
  frames.decoder()(1, 0, 2, decoded);
  builder.add(decoded);
  frames.decoder()(2, 0, 2, decoded);
  builder.add(decoded);
  // Two lone indices, each its own cluster: (index, intensity, intensity).
  CentroidBuffers found;
  builder.centroid(found);
  EXPECT_EQ(found.positions, (std::vector<double>{100, 2000}));
  EXPECT_EQ(found.heights, (std::vector<float>{8, 10}));
  EXPECT_EQ(found.windowSums, (std::vector<float>{8, 10}));

  frames.decoder()(3, 0, 1, decoded);
  EXPECT_THAT([&] { builder.add(decoded); },
              ThrowsMessage<std::runtime_error>(StrEq("All frames in one cycle must have the same number of scans.")));
}

}  // namespace
