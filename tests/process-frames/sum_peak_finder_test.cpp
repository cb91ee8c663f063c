#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "process-frames/algorithm/partial_sums.h"
#include "process-frames/sum_peak_finder.h"
#include "process-frames/test_frames.h"

namespace {

using ovra::algorithm::RawPeak;
using ovra::algorithm::SumPeakFinder;
using ovra::algorithm::variableWidth;
using ovra::algorithm::testing::Centroids;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct Peak {
  double position;
  float height, area;
  friend bool operator==(const Peak&, const Peak&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Peak& p) {
    return out << "(" << p.position << ", " << p.height << ", " << p.area << ")";
  }
};

std::vector<Peak> peaksOf(const Centroids& found) {
  std::vector<Peak> result;
  for (std::size_t k = 0; k < found.positions.size(); ++k)
    result.push_back({found.positions[k], found.heights[k], found.areas[k]});
  return result;
}

// Width 1 up to TOF index 30000.
constexpr double kHighResolution = 15000.0;
// Width 1 to index 100, 3 to 300, 5 to 500 and so on.
constexpr double kLowResolution = 50.0;

std::vector<Peak> densePeaks(const std::vector<std::int32_t>& profile, double resolution, std::int32_t offset = 0) {
  SumPeakFinder finder(0.0, resolution);
  Centroids found;
  finder.findPeaks(profile, offset, found.sink());
  return peaksOf(found);
}

std::vector<std::int32_t> zerosWith(std::size_t n, std::initializer_list<std::pair<std::size_t, std::int32_t>> cells) {
  std::vector<std::int32_t> profile(n, 0);
  for (const auto& [cell, value] : cells) profile[cell] = value;
  return profile;
}

TEST(SumPeakFinder, EmptyProfileLeavesTableUnbuilt) {
  SumPeakFinder finder(0.0, kHighResolution);
  Centroids found;
  finder.findPeaks({}, 0, found.sink());
  EXPECT_TRUE(found.positions.empty());
  EXPECT_EQ(finder.tableSize(), 0u);
  EXPECT_TRUE(finder.widths().empty());
}

TEST(SumPeakFinder, SingleValueIsItsOwnPeakWhenAtLeastOne) {
  EXPECT_EQ(densePeaks({5}, kHighResolution), (std::vector<Peak>{{0.0, 5.0f, 5.0f}}));
  EXPECT_EQ(densePeaks({0}, kHighResolution), std::vector<Peak>{});
  EXPECT_EQ(densePeaks({7}, kHighResolution, 42), (std::vector<Peak>{{42.0, 7.0f, 7.0f}}));
}

TEST(SumPeakFinder, TableGrowsWithSlackOnlyWhenTheProfileReachesBeyond) {
  SumPeakFinder finder(0.0, kHighResolution);
  Centroids found;
  finder.findPeaks(std::vector<std::int32_t>(100, 0), 0, found.sink());
  EXPECT_EQ(finder.tableSize(), 5100u);
  finder.findPeaks(std::vector<std::int32_t>(50, 0), 5000, found.sink());
  EXPECT_EQ(finder.tableSize(), 5100u);
  finder.findPeaks(std::vector<std::int32_t>(101, 0), 5000, found.sink());
  EXPECT_EQ(finder.tableSize(), 10101u);
}

TEST(SumPeakFinder, CentroidsHandWorkedProfiles) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* what;
    std::vector<std::int32_t> profile;
    double resolution;
    std::vector<Peak> peaks;
  } cases[] = {
      // Slope +v at k - 1 and -v at k: u = (k - 1) + 0.5 + v / 2v. The window
      // of width 1 sums the four cells k - 1 .. k + 2.
      {"spike", zerosWith(20, {{10, 9}}), kHighResolution, {{10.0, 9.0f, 9.0f}}},
      {"spike in the width-3 region", zerosWith(1000, {{200, 8}}), kLowResolution, {{200.0, 8.0f, 8.0f}}},
      // Slopes +4 at k - 1, then -2: u = (k - 1) + 0.5 + 4 / 6.
      {"skewed pair", zerosWith(20, {{10, 4}, {11, 2}}), kHighResolution, {{9.5 + 4.0 / 6.0, 4.0f, 6.0f}}},
      // One zero slope between: u = (k - 1) + 0.5 + 2v / 2v, the middle.
      {"two equal", zerosWith(20, {{10, 3}, {11, 3}}), kHighResolution, {{10.5, 3.0f, 6.0f}}},
      // Runs of zero slopes: the middle of the flat top.
      {"flat of three", zerosWith(20, {{10, 5}, {11, 5}, {12, 5}}), kHighResolution, {{11.0, 5.0f, 15.0f}}},
      {"flat of four", zerosWith(20, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}), kHighResolution, {{11.0, 5.0f, 20.0f}}},
      // A dip before a second summit: below the first width change only the
      // two cells around the crossing give its height, elsewhere three do.
      {"narrow neighbourhood",
       zerosWith(1000, {{49, 10}, {50, 1}, {51, 5}}),
       kLowResolution,
       {{48.5 + 10.0 / 19.0, 10.0f, 16.0f}, {50.5 + 4.0 / 9.0, 5.0f, 16.0f}}},
      {"wide neighbourhood",
       zerosWith(120, {{49, 10}, {50, 1}, {51, 5}}),
       kHighResolution,
       {{48.5 + 10.0 / 19.0, 10.0f, 16.0f}, {50.5 + 4.0 / 9.0, 10.0f, 16.0f}}},
      {"two spikes", zerosWith(30, {{8, 2}, {20, 6}}), kHighResolution, {{8.0, 2.0f, 2.0f}, {20.0, 6.0f, 6.0f}}},
      // Sums beyond 2^31 stay exact: the window of the pair holds 2 * big.
      {"beyond 32 bits",
       zerosWith(40, {{5, big}, {6, big}, {20, big}, {21, big}}),
       kHighResolution,
       {{5.5, static_cast<float>(big), static_cast<float>(2.0 * big)},
        {20.5, static_cast<float>(big), static_cast<float>(2.0 * big)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(densePeaks(c.profile, c.resolution), c.peaks) << c.what;
}

// A table with width 1 to index 100, 3 to 300 and 5 to 500.
variableWidth lowResolutionTable() {
  variableWidth widths;
  widths.setWidths(6000, 0.0, kLowResolution, 1.0);
  return widths;
}

TEST(PartialSums, SkipsEntriesBeforeTheBufferAndClearsStaleScratch) {
  // Indices 350 .. 379 lie in the width-5 entry; the entries of widths 1 and 3
  // end before the buffer.
  std::vector<std::int32_t> ramp(30);
  for (std::int32_t k = 0; k < 30; ++k) ramp[k] = k;
  std::vector<double> sums(40, 7.0), slopes(40, 7.0), windows(40, 7.0);
  ovra::algorithm::partial_sum_calculations(ramp, ramp.size(), 350, lowResolutionTable(), sums, slopes, windows);
  for (std::size_t k = 0; k < 30; ++k) {
    // Width 5 fills 3 .. n - 5: slope of a ramp (3k + 6 - (3k - 3)) / 3, window k - 1 .. k + 2.
    const bool filled = k >= 3 && k <= 25;
    EXPECT_EQ(slopes[k], filled ? 3.0 : 0.0) << k;
    EXPECT_EQ(windows[k], filled ? 4.0 * k + 2 : 0.0) << k;
  }
}

TEST(PartialSums, WidthOneWindowSeesZeroPastTheEnd) {
  // The width-1 entry ends at buffer position n - 2, whose window would reach
  // one cell past the profile.
  std::vector<std::int32_t> ramp(102);
  for (std::int32_t k = 0; k < 102; ++k) ramp[k] = k;
  std::vector<double> sums(200, 1e9), slopes, windows;
  ovra::algorithm::partial_sum_calculations(ramp, ramp.size(), 0, lowResolutionTable(), sums, slopes, windows);
  EXPECT_EQ(windows[100], 99.0 + 100.0 + 101.0);
  EXPECT_EQ(slopes[100], 1.0);
  EXPECT_EQ(windows[101], 0.0);
}

TEST(PartialSums, RejectsMoreValuesThanGiven) {
  std::vector<double> sums, slopes, windows;
  const std::vector<std::int32_t> y(5, 1);
  EXPECT_THAT([&] { ovra::algorithm::partial_sum_calculations(y, 6, 0, lowResolutionTable(), sums, slopes, windows); },
              ThrowsMessage<std::invalid_argument>(StrEq("There are less y values than specified.")));
}

TEST(SumPeakFinder, TooLowResolutionFailsTheTableBuild) {
  SumPeakFinder finder(0.0, 1000.0);
  Centroids found;
  EXPECT_THAT([&] { finder.findPeaks(std::vector<std::int32_t>(400000, 0), 0, found.sink()); },
              ThrowsMessage<std::runtime_error>(StrEq("setWidths() reached maximum width.")));
}

std::vector<Peak> sparsePeaks(std::vector<RawPeak<int, int>> triples) {
  SumPeakFinder finder(0.0, kHighResolution);
  Centroids found;
  const std::size_t given = triples.size();
  finder.findPeaksSparse(triples, found.sink());
  if (given > 0) {
    EXPECT_EQ(triples.size(), given + 1);
    EXPECT_EQ(triples.back(), (RawPeak<int, int>{-1, 0, 0}));
  }
  return peaksOf(found);
}

TEST(SumPeakFinder, SparsePathClustersTriples) {
  using Triples = std::vector<RawPeak<int, int>>;
  const struct {
    const char* what;
    Triples triples;
    std::vector<Peak> peaks;
  } cases[] = {
      {"none", {}, {}},
      {"isolated", {{100, 5, 0}, {200, 7, 0}}, {{100.0, 5.0f, 5.0f}, {200.0, 7.0f, 7.0f}}},
      {"below one", {{100, 0, 0}}, {}},
      // (100 * 2 + 101 * 6) / 8
      {"adjacent pair", {{100, 2, 0}, {101, 6, 0}}, {{100.75, 6.0f, 8.0f}}},
      // A gap of 2 (within 3 widths) makes a cluster profile at 96 .. 105; the
      // first window, cells 99 .. 102, holds both peaks.
      {"cluster", {{100, 4, 0}, {102, 4, 0}}, {{100.0, 4.0f, 8.0f}, {102.0, 4.0f, 4.0f}}},
      // The cluster profile starts below TOF index 0.
      {"cluster at the start", {{1, 4, 0}, {3, 4, 0}}, {{1.0, 4.0f, 8.0f}, {3.0, 4.0f, 4.0f}}},
      // A gap of 4 parts them.
      {"apart", {{100, 4, 0}, {104, 3, 0}}, {{100.0, 4.0f, 4.0f}, {104.0, 3.0f, 3.0f}}},
  };
  for (const auto& c : cases) EXPECT_EQ(sparsePeaks(c.triples), c.peaks) << c.what;
}

}  // namespace
