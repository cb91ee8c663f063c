/*
 * Compares two searches of SumPeakFinder on random profiles: findPeaks over the whole profile, and
 * findPeaksAround, which is also given the cells to look at. ProfileMaker draws the profiles from
 * a seed, and Finders supplies one finder for each search plus the width table that tells where to
 * place difficult cells. Both results become Bits and must agree exactly, not just closely. The
 * cells have to be passed in ascending order, which the last test checks.
 */
#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "process-frames/sum_peak_finder.h"
#include "process-frames/test_frames.h"

namespace {

using ovra::algorithm::SumPeakFinder;
using ovra::algorithm::variableWidth;
using ovra::algorithm::testing::Centroids;

// The three arrays of a result, as bits, so that equality means bit for bit.
struct Bits {
  std::vector<std::uint64_t> positions;
  std::vector<std::uint32_t> heights, areas;
  // On bits, 0.0 and -0.0 differ and equal NaNs match, both unlike a comparison of floating-point
  // values.
  bool operator==(const Bits&) const = default;
  // Turns the bits back into numbers for the message of a failed check. The default precision is
  // six digits, so two lists that print alike may still differ in their last bits.
  friend std::ostream& operator<<(std::ostream& out, const Bits& b) {
    out << b.positions.size() << " peaks:";
    for (std::size_t k = 0; k < b.positions.size(); ++k)
      out << " (" << std::bit_cast<double>(b.positions[k]) << ", " << std::bit_cast<float>(b.heights[k]) << ", "
          << std::bit_cast<float>(b.areas[k]) << ")";
    return out;
  }
};

Bits bitsOf(const Centroids& found) {
  Bits b;
  for (const double p : found.positions) b.positions.push_back(std::bit_cast<std::uint64_t>(p));
  for (const float h : found.heights) b.heights.push_back(std::bit_cast<std::uint32_t>(h));
  for (const float a : found.areas) b.areas.push_back(std::bit_cast<std::uint32_t>(a));
  return b;
}

// The values are single bits, so a scenario can combine patterns with |.
enum Pattern : unsigned { kSparse = 1, kCrowded = 2, kEnds = 4, kWidthChanges = 8 };

// Draws everything from one seeded engine, so the result depends on the seed and on the order of
// the calls. An added or removed draw changes all the values after it.
class ProfileMaker {
 public:
  explicit ProfileMaker(unsigned seed) : rng_(seed) {}

  // The patterns are laid over each other in this order, and a later one may overwrite cells of an
  // earlier one. With any pattern set, n must not be 0.
  std::vector<std::int32_t> make(std::size_t n, unsigned patterns, const variableWidth& widths) {
    std::vector<std::int32_t> y(n, 0);
    // For n = 12000 this draws 0 to 41 cells; some may coincide.
    if (patterns & kSparse)
      for (std::size_t k = below(n / 300 + 2); k > 0; --k) y[below(n)] = value();
    // Each block is 5 to 64 cells long and is cut off at the end of the profile.
    if (patterns & kCrowded)
      for (std::size_t block = below(n / 500 + 3); block > 0; --block) crowd(y, below(n), 5 + below(60));
    if (patterns & kEnds) {
      crowd(y, 0, 8);
      // The min keeps the unsigned difference from wrapping when n is below 8.
      crowd(y, n - std::min<std::size_t>(n, 8), 8);
    }
    // Twelve cells straddle each change, from begin - 6 to begin + 5. The test for 6 avoids
    // wrapping and also leaves out an entry that begins at 0.
    if (patterns & kWidthChanges)
      for (const auto& entry : widths.entries())
        if (entry.begin >= 6 && entry.begin < n) crowd(y, entry.begin - 6, 12);
    return y;
  }

  // The bound must not be 0. A plain remainder is used since the results of the standard
  // distributions differ between libraries. It is public so that tests can go on drawing from the
  // same engine.
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(rng_() % bound); }

 private:
  // Mostly small counts, now and then a tall one.
  std::int32_t value() {
    return below(10) == 0 ? static_cast<std::int32_t>(below(1u << 30)) : static_cast<std::int32_t>(1 + below(2000));
  }

  // A run of cells with ties, zeros and flat tops, as real peaks have.
  void crowd(std::vector<std::int32_t>& y, std::size_t start, std::size_t length) {
    std::int32_t previous = value();
    for (std::size_t k = start; k < std::min(start + length, y.size()); ++k) {
      const auto roll = below(6);
      // One roll in six gives a zero, two repeat the last non-zero value and so make ties and flat
      // tops, and three draw a fresh value from 0 to 99.
      y[k] = roll == 0 ? 0 : (roll < 3 ? previous : static_cast<std::int32_t>(below(100)));
      // A zero is not remembered, so the same height can return after a gap.
      previous = y[k] == 0 ? previous : y[k];
    }
  }

  std::mt19937 rng_;
};

// The upward loop yields the ascending order that findPeaksAround demands.
std::vector<std::uint64_t> nonZeroCells(const std::vector<std::int32_t>& y) {
  std::vector<std::uint64_t> cells;
  for (std::size_t k = 0; k < y.size(); ++k)
    if (y[k] != 0) cells.push_back(k);
  return cells;
}

// A finder for each path. The width table is built on first use: it is built
// here so that a test knows where the widths change.
struct Finders {
  // Two separate finders, so that the swept one has to build its own table and shares no state
  // with the dense one.
  SumPeakFinder dense, swept;
  Finders(double indexOffset, double resolution, std::size_t n)
      : dense(indexOffset, resolution), swept(indexOffset, resolution) {
    Centroids warmUp;
    dense.findPeaks(std::vector<std::int32_t>(n, 0), 0, warmUp.sink());
  }
  const variableWidth& widths() const { return dense.widths(); }
};

TEST(SparseSweep, GivesTheDensePeaksBitForBit) {
  const struct {
    const char* what;
    double indexOffset, resolution;
    std::size_t n;
    unsigned patterns;
  } scenarios[] = {
      {"sparse across widths", 0.0, 50.0, 12000, kSparse | kWidthChanges},
      {"crowded across widths", 0.0, 50.0, 6000, kCrowded | kWidthChanges | kEnds},
      {"everything", 0.0, 50.0, 3000, kSparse | kCrowded | kEnds | kWidthChanges},
      {"first width above one", -300.0, 50.0, 5000, kSparse | kCrowded | kEnds | kWidthChanges},
      {"ends only", 17.25, 50.0, 400, kEnds},
      {"shorter than the padding", 0.0, 50.0, 100, kCrowded | kEnds},
      {"empty", 0.0, 50.0, 1000, 0},
      {"full-size precursor", 1234.5, 15000.0, 400000, kSparse | kCrowded | kEnds | kWidthChanges},
  };
  // Counted so that the test cannot pass on profiles that hold hardly any peaks.
  std::size_t peaksCompared = 0;
  for (const auto& s : scenarios) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      ProfileMaker maker(seed);
      Finders finders(s.indexOffset, s.resolution, s.n);
      const auto y = maker.make(s.n, s.patterns, finders.widths());

      Centroids expected;
      finders.dense.findPeaks(y, 0, expected.sink());
      auto cells = nonZeroCells(y);
      Centroids exact;
      finders.swept.findPeaksAround(y, cells, exact.sink());
      EXPECT_EQ(bitsOf(exact), bitsOf(expected)) << s.what << ", seed " << seed;

      // Listing zero cells too changes nothing.
      for (std::size_t k = maker.below(20); k > 0; --k) cells.push_back(maker.below(s.n));
      // The added cells may repeat listed ones; sorting restores the order but keeps the
      // duplicates. The same finder runs again, so leftovers of its first run would show up too.
      std::sort(cells.begin(), cells.end());
      Centroids loose;
      finders.swept.findPeaksAround(y, cells, loose.sink());
      EXPECT_EQ(bitsOf(loose), bitsOf(expected)) << s.what << ", seed " << seed << " with zero cells listed";
      peaksCompared += expected.positions.size();
    }
  }
  EXPECT_GT(peaksCompared, 2000u);
}

// Isolated cells, some in flat pairs, all around every width change, where a
// cell just below the change is taken by windows of the wider entry beyond its
// own half width and the stretches are short and far apart.
TEST(SparseSweep, IsolatedCellsAroundWidthChanges) {
  const struct {
    double indexOffset, resolution;
    std::size_t n;
  } scenarios[] = {{0.0, 50.0, 12000}, {-300.0, 50.0, 8000}, {0.0, 20.0, 2000}, {1234.5, 15000.0, 400000}};
  for (const auto& s : scenarios) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      ProfileMaker maker(seed);
      Finders finders(s.indexOffset, s.resolution, s.n);
      std::vector<std::int32_t> y(s.n, 0);
      for (const auto& entry : finders.widths().entries()) {
        // Cells are drawn from begin - span to begin + 1. For a width-3 entry that begins at 101,
        // the span is 7 and the cells are 94 to 102.
        const std::size_t span = entry.width + 4;
        // Keeps begin - span from wrapping and the pair's second cell, at most begin + 2, inside
        // the profile. The entry at 0 is skipped by this.
        if (entry.begin < span || entry.begin + 2 >= s.n) continue;
        for (std::size_t k = 1 + maker.below(3); k > 0; --k) {
          const std::size_t cell = entry.begin - span + maker.below(span + 2);
          y[cell] = static_cast<std::int32_t>(1 + maker.below(500));
          if (maker.below(3) == 0) y[cell + 1] = y[cell];
        }
      }
      Centroids expected;
      finders.dense.findPeaks(y, 0, expected.sink());
      Centroids exact;
      finders.swept.findPeaksAround(y, nonZeroCells(y), exact.sink());
      EXPECT_EQ(bitsOf(exact), bitsOf(expected)) << "resolution " << s.resolution << ", seed " << seed;
    }
  }
}

// Lone cells at every small distance from the next one, so that some stand
// alone and some share a window sum or a slope with a neighbour, near both
// ends and across the widths. Negative cells, which no scan gives, still get
// the dense peaks.
TEST(SparseSweep, LoneCellsOfEitherSignAtAnyDistance) {
  const struct {
    const char* what;
    double indexOffset, resolution;
    std::size_t n;
    bool negatives;
  } scenarios[] = {
      {"non-negative, narrow widths", 0.0, 50.0, 12000, false},
      {"non-negative, first width above one", -300.0, 50.0, 8000, false},
      {"non-negative, full-size precursor", 1234.5, 15000.0, 400000, false},
      {"with negatives", 0.0, 50.0, 12000, true},
      {"with negatives, full-size precursor", 1234.5, 15000.0, 400000, true},
  };
  for (const auto& s : scenarios) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      ProfileMaker maker(seed);
      Finders finders(s.indexOffset, s.resolution, s.n);
      std::vector<std::int32_t> y(s.n, 0);
      const auto lone = [&] {
        const auto size = static_cast<std::int32_t>(1 + maker.below(1000));
        return s.negatives && maker.below(3) == 0 ? -size : size;
      };
      // The first and last three cells are each filled with a chance of one half; the loop below
      // keeps to the cells between them.
      for (const std::size_t cell : {std::size_t{0}, std::size_t{1}, std::size_t{2}, s.n - 3, s.n - 2, s.n - 1})
        if (maker.below(2) == 0) y[cell] = lone();
      for (std::size_t cell = 3; cell + 3 < s.n;) {
        y[cell] = lone();
        const std::uint64_t width = finders.widths().indexForIndex(cell).width;
        // One step in four is short, 1 to 2 * width + 6, so that neighbours interact; the others
        // reach up to 50 * width + 1. For width 1 that is 1 to 8 or 2 to 51.
        cell += maker.below(4) == 0 ? 1 + maker.below(2 * width + 6) : 2 + maker.below(50 * width);
      }
      Centroids expected;
      finders.dense.findPeaks(y, 0, expected.sink());
      Centroids exact;
      finders.swept.findPeaksAround(y, nonZeroCells(y), exact.sink());
      EXPECT_EQ(bitsOf(exact), bitsOf(expected)) << s.what << ", seed " << seed;
    }
  }
}

TEST(SparseSweep, RejectsUnsortedCells) {
  SumPeakFinder finder(0.0, 15000.0);
  Centroids found;
  const std::vector<std::int32_t> y(1000, 1);
  // Both cells lie inside the profile, so their order is the one thing to refuse.
  const std::vector<std::uint64_t> cells{5, 3};
  EXPECT_THROW(finder.findPeaksAround(y, cells, found.sink()), std::invalid_argument);
}

}  // namespace
