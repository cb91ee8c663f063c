/*
 * Feeds small hand-built frames to two collectors of peaks and checks the exact cells or triples
 * that come out. FullProfileProjector takes its range from setParameters, sums frames into a dense
 * profile through accumulate and lists the cells that are not zero. TripleBasedAccumulator gathers
 * triples through push, and finalize then sorts and merges them, so at least one push has to come
 * first. One test hands a projected profile to SumPeakFinder, to compare its dense search with the
 * search around the listed cells.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "process-frames/full_profile_projector.h"
#include "process-frames/raw_peak.h"
#include "process-frames/rowwise/triple_based_accumulator.h"
#include "process-frames/sum_peak_finder.h"
#include "process-frames/test_frames.h"

namespace {

using ovra::algorithm::DataFrame;
using ovra::algorithm::FullProfileProjector;
using ovra::algorithm::RawPeak;
using ovra::algorithm::TripleBasedAccumulator;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using Frame = DataFrame<std::int32_t, std::int32_t>;
using Triple = RawPeak<int, int>;

// The frame starts with no room at all; the true lets store grow it to the size of the scans.
Frame frameOf(const ovra::algorithm::testing::Scans<std::int32_t, std::int32_t>& scans) {
  Frame frame(0, 0, true);
  ovra::algorithm::testing::store(frame, scans);
  return frame;
}

// Copies the whole profile on each call, so a result does not change when the projector is resized
// or cleared later.
std::vector<std::int32_t> cells(const FullProfileProjector<int>& projector) {
  return {projector.profile().begin(), projector.profile().end()};
}

TEST(FullProfileProjector, ResizingKeepsOrCutsCells) {
  FullProfileProjector<int> projector;
  projector.setParameters(0, 200);
  projector.accumulate(frameOf({{{50, 3}, {150, 4}, {199, 5}}}));

  projector.setParameters(0, 300);
  EXPECT_EQ(projector.length(), 300u);
  EXPECT_EQ(cells(projector)[150], 4);
  EXPECT_EQ(cells(projector)[199], 5);
  EXPECT_EQ(cells(projector)[250], 0);

  projector.setParameters(0, 100);
  EXPECT_EQ(projector.length(), 100u);
  EXPECT_EQ(cells(projector)[50], 3);
  // Growing again brings zeros, not the cut cells.
  projector.setParameters(0, 200);
  EXPECT_EQ(cells(projector)[150], 0);
  // The cut cells 150 and 199 must leave the list as well, or it would name cells that now hold
  // zero.
  EXPECT_THAT(projector.nonZeroCells(), ElementsAre(50u));
}

TEST(FullProfileProjector, AddsPeaksInsideTheProfileOnly) {
  FullProfileProjector<int> projector;
  projector.setParameters(10, 5);
  // The profile covers indices 10 to 14, and a peak lands in cell index - 10. Indices 9, 15 and -3
  // fall outside and are dropped; cell 0 gets 2 + 5 = 7 and cell 4 gets 3.
  projector.accumulate(frameOf({{{9, 1}, {10, 2}, {14, 3}, {15, 4}}, {}, {{10, 5}, {-3, 6}}}));
  EXPECT_EQ(cells(projector), (std::vector<std::int32_t>{7, 0, 0, 0, 3}));
  EXPECT_THAT(projector.nonZeroCells(), ElementsAre(0u, 4u));
}

TEST(FullProfileProjector, CellSumsSaturate) {
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  FullProfileProjector<int> projector;
  projector.setParameters(0, 2);
  // Each cell is pushed past its limit by the second peak. Wrapping 32-bit sums would give -2 and
  // max here, not max and min.
  projector.accumulate(frameOf({{{0, max}, {0, max}, {1, min}, {1, -1}}}));
  EXPECT_EQ(cells(projector), (std::vector<std::int32_t>{max, min}));
}

TEST(FullProfileProjector, ClearEmptiesForReuse) {
  FullProfileProjector<int> projector;
  projector.setParameters(0, 1000);
  projector.accumulate(frameOf({{{3, 1}, {700, 2}}}));
  projector.clear();
  // A clear drops the length too, so setParameters is needed again before the next spectrum.
  EXPECT_EQ(projector.length(), 0u);
  projector.setParameters(0, 1000);
  EXPECT_EQ(cells(projector), std::vector<std::int32_t>(1000, 0));
  EXPECT_TRUE(projector.nonZeroCells().empty());
}

TEST(FullProfileProjector, ListsTouchedCellsAscendingWhateverTheirOrder) {
  FullProfileProjector<int> projector;
  projector.setParameters(0, 9000);
  // The peaks come unordered within and across scans. Index 64 is hit twice, 7 + 5, yet must be
  // listed once; 8999 is the last cell.
  projector.accumulate(frameOf({{{8999, 4}, {4096, 1}, {64, 7}}, {{4095, 2}, {0, 3}, {64, 5}, {63, 1}}}));
  EXPECT_THAT(projector.nonZeroCells(), ElementsAre(0u, 63u, 64u, 4095u, 4096u, 8999u));
  // A cell that sums to zero is not listed.
  projector.accumulate(frameOf({{{63, -1}, {4095, -2}}}));
  // Cell 63 is now 1 - 1 and cell 4095 is 2 - 2, while cell 64 still holds 12.
  EXPECT_THAT(projector.nonZeroCells(), ElementsAre(0u, 64u, 4096u, 8999u));
  // After a clear only what the next spectrum adds is listed, and nothing is left behind.
  projector.clear();
  projector.setParameters(0, 9000);
  projector.accumulate(frameOf({{{4097, 6}}}));
  EXPECT_THAT(projector.nonZeroCells(), ElementsAre(4097u));
  // The list alone would not reveal an old value in an unlisted cell, so every cell is compared.
  std::vector<std::int32_t> expected(9000, 0);
  expected[4097] = 6;
  EXPECT_EQ(cells(projector), expected);
}

TEST(FullProfileProjector, FixedCapacityLimitsTheLength) {
  FullProfileProjector<int> projector;
  projector.fixedCapacity = 10;
  // The limit is inclusive: a length of 10 passes and 11 throws.
  projector.setParameters(0, 10);
  EXPECT_THAT([&] { projector.setParameters(0, 11); },
              ThrowsMessage<std::invalid_argument>(StrEq("Fixed capacity (10) exceeded.")));
}

TEST(FullProfileProjector, SweepOverTrackedCellsMatchesTheDenseFinder) {
  FullProfileProjector<int> projector;
  projector.setParameters(0, 40000);
  // The first peak moves by one cell per frame, so the sums differ from any single frame: cells
  // 1000 to 1002 end at 50, 290 and 230.
  for (std::int32_t frame = 0; frame < 3; ++frame)
    projector.accumulate(frameOf({{{1000 + frame, 50}, {1001, 80}, {1002, 60}},
                                  {{30005, 7}, {30006, 9 + frame}, {30007, 9}, {30008, 2}},
                                  {{39990, 4}, {39995, 5}}}));
  std::vector<double> densePositions, sweptPositions;
  std::vector<float> denseHeights, denseAreas, sweptHeights, sweptAreas;
  ovra::algorithm::SumPeakFinder finder(0.0, 15000.0);
  finder.findPeaks(projector.profile(), 0, {densePositions, denseHeights, denseAreas});
  finder.findPeaksAround(projector.profile(), projector.nonZeroCells(), {sweptPositions, sweptHeights, sweptAreas});
  // Without this, two empty results would count as a match.
  EXPECT_GE(densePositions.size(), 3u);
  EXPECT_EQ(sweptPositions, densePositions);
  EXPECT_EQ(sweptHeights, denseHeights);
  EXPECT_EQ(sweptAreas, denseAreas);
}

TEST(TripleBasedAccumulator, FinalizeSortsAndMergesEqualIndices) {
  TripleBasedAccumulator<Triple> accumulator;
  accumulator.setNumScans(2);
  accumulator.push(frameOf({{{5, 1}, {3, 2}}, {{5, 3}, {7, 4}}}));
  // Until finalize, triples stay in order of arrival, each with the number of its scan.
  EXPECT_THAT(accumulator.peaks(), ElementsAre(Triple{5, 1, 0}, Triple{3, 2, 0}, Triple{5, 3, 1}, Triple{7, 4, 1}));
  accumulator.finalize();
  // Index 5 was seen in both scans and sums to 1 + 3 = 4. The scan becomes 0 throughout, even for
  // index 7, which had nothing to merge with.
  EXPECT_THAT(accumulator.peaks(), ElementsAre(Triple{3, 2, 0}, Triple{5, 4, 0}, Triple{7, 4, 0}));
}

TEST(TripleBasedAccumulator, SingleTripleKeepsItsScan) {
  TripleBasedAccumulator<Triple> accumulator;
  // The empty first scan still counts, so the peak belongs to scan 1.
  accumulator.push(frameOf({{}, {{9, 2}}}));
  accumulator.finalize();
  EXPECT_THAT(accumulator.peaks(), ElementsAre(Triple{9, 2, 1}));
}

TEST(TripleBasedAccumulator, RefusesMisuse) {
  TripleBasedAccumulator<Triple> accumulator;
  EXPECT_THAT([&] { accumulator.finalize(); }, ThrowsMessage<std::runtime_error>(StrEq("No frames pushed yet.")));
  accumulator.setNumScans(4);
  // Before the first push the number of scans may still change; after it, just the same number is
  // accepted.
  accumulator.setNumScans(3);
  accumulator.push(frameOf({{}, {}, {}}));
  accumulator.setNumScans(3);
  EXPECT_THAT([&] { accumulator.setNumScans(4); },
              ThrowsMessage<std::runtime_error>(StrEq("All frames in one cycle must have the same number of scans.")));
}

TEST(TripleBasedAccumulator, CapacityIsCheckedScanByScan) {
  TripleBasedAccumulator<Triple> accumulator;
  accumulator.fixedCapacity = 3;
  EXPECT_THAT(
      [&] {
        // The first scan brings 2 peaks and fits; the second would make 4 and is refused as a
        // whole.
        accumulator.push(frameOf({{{1, 1}, {2, 1}}, {{3, 1}, {4, 1}}}));
      },
      ThrowsMessage<std::runtime_error>(StrEq("Fixed capacity (3) exceeded.")));
  // The scan already taken stays in, but the frame is not counted as pushed.
  EXPECT_EQ(accumulator.peaks().size(), 2u);
  EXPECT_EQ(accumulator.framesPushed(), 0u);
}

}  // namespace
