/*
 * Checks how a DataFrame grants and keeps its storage, and how its accessors cut the flat peak
 * arrays into scans. Scan k spans the positions from scanOffsets[k] up to scanOffsets[k + 1].
 * tryEnsureAllocation has to come before peaks are written in place: it grows a frame built with
 * true and throws when one built with false is asked for more than its first size. The store
 * helper writes frames this way and the last test reads them back.
 */
#include <cstdint>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/exception/get_error_info.hpp>

#include "foundation/diagnostics/throw.h"
#include "process-frames/data_frame.h"

namespace {

using ovra::algorithm::DataFrame;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using SpectraFrame = DataFrame<std::int32_t, std::int32_t>;

TEST(DataFrame, DefaultFrameHasOneZeroOffsetAndNoScans) {
  const SpectraFrame frame(0, 0, true);
  EXPECT_THAT(frame.scanOffsets, ElementsAre(0u));
  EXPECT_EQ(frame.getScanCount(), 0u);
  EXPECT_EQ(frame.getScanCapacity(), 0u);
  EXPECT_EQ(frame.getPeakCapacity(), 0u);
  EXPECT_THAT([&] { frame.testScanRange(0); },
              ThrowsMessage<std::out_of_range>(StrEq("DataFrame: scan number 0 out of range (must be < 0).")));
}

TEST(DataFrame, ScanRangeErrorCarriesStackTrace) {
  const SpectraFrame frame(0, 0, true);
  try {
    frame.indicesBegin(7);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    // std::out_of_range does not derive from boost::exception, so the cast succeeds just when the
    // thrown object has both as bases.
    const auto* info = dynamic_cast<const boost::exception*>(&e);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(boost::get_error_info<ovra::diag::StackTraceInfo>(*info), nullptr);
  }
}

TEST(DataFrame, GrowsToExactRequestAndNeverShrinks) {
  SpectraFrame frame(0, 0, true);
  frame.tryEnsureAllocation(3, 10);
  EXPECT_EQ(frame.indices.size(), 10u);
  EXPECT_EQ(frame.intensities.size(), 10u);
  EXPECT_EQ(frame.getPeakCapacity(), 10u);
  // Three scans need four offsets, the first being the leading zero.
  EXPECT_EQ(frame.scanOffsets.size(), 4u);

  frame.tryEnsureAllocation(1, 4);
  EXPECT_EQ(frame.indices.size(), 10u);
  EXPECT_EQ(frame.intensities.size(), 10u);
  EXPECT_EQ(frame.getPeakCapacity(), 10u);
  EXPECT_EQ(frame.getScanCapacity(), 3u);
}

TEST(DataFrame, FixedFrameRefusesGrowthWithoutMoving) {
  // Each row goes over one limit by one and keeps the other, so each message is tested on its own.
  const struct {
    std::uint64_t scans, peaks;
    const char* message;
  } refused[] = {
      {2, 6, "Reallocation of DataFrame not allowed (can hold 5 peaks, want 6)."},
      {3, 5, "Reallocation of DataFrame not allowed (can hold 2 scans, want 3)."},
  };
  for (const auto& c : refused) {
    SpectraFrame frame(2, 5, false);
    // Taken before the first request: sizing the arrays to the 5 peaks promised at construction
    // must not move them.
    const auto* storage = frame.indices.data();
    frame.tryEnsureAllocation(2, 5);
    EXPECT_EQ(frame.indices.data(), storage);
    EXPECT_EQ(frame.indices.size(), 5u);
    EXPECT_THAT([&] { frame.tryEnsureAllocation(c.scans, c.peaks); },
                ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    EXPECT_EQ(frame.indices.data(), storage);
    EXPECT_EQ(frame.getPeakCapacity(), 5u);
    EXPECT_EQ(frame.getScanCapacity(), 2u);
  }
}

TEST(DataFrame, ScanRefusalKeepsGrantedPeaks) {
  SpectraFrame frame(1, 8, false);
  // The 6 peaks fit into 8 and are granted before the 2 scans fail, so the arrays keep their new
  // size after the throw.
  EXPECT_THROW(frame.tryEnsureAllocation(2, 6), std::runtime_error);
  EXPECT_EQ(frame.indices.size(), 6u);
  EXPECT_EQ(frame.intensities.size(), 6u);
}

// Fills the frame the way the decoder does: offsets and arrays written in place.
template <class Frame>
void store(Frame& frame, std::initializer_list<std::initializer_list<typename Frame::Index>> scans) {
  std::uint64_t peaks = 0;
  for (const auto& scan : scans) peaks += scan.size();
  frame.tryEnsureAllocation(scans.size(), peaks);
  // A refill starts again at scan 0 and overwrites the old values without clearing them.
  frame.scanCount = 0;
  std::uint64_t position = 0;
  for (const auto& scan : scans) {
    for (const auto index : scan) {
      frame.indices[position] = index;
      frame.intensities[position] = static_cast<typename Frame::Intensity>(index * 10);
      ++position;
    }
    // One offset ends this scan and starts the next. An empty scan repeats the offset before it:
    // sizes 3, 0 and 2 give 0, 3, 3, 5.
    frame.scanOffsets[++frame.scanCount] = position;
  }
}

TEST(DataFrame, ScanAccessorsSpanEachScanAndRefillKeepsArrays) {
  DataFrame<double, float> frame(0, 0, true);
  store(frame, {{1, 2, 3}, {}, {4, 5}});
  EXPECT_EQ(frame.getScanCount(), 3u);
  EXPECT_EQ(frame.indicesEnd(0) - frame.indicesBegin(0), 3);
  EXPECT_EQ(frame.indicesBegin(1), frame.indicesEnd(1));
  EXPECT_EQ(frame.intensitiesBegin(1), frame.intensitiesEnd(1));
  EXPECT_EQ(*frame.indicesBegin(2), 4.0);
  EXPECT_EQ(*frame.intensitiesBegin(2), 40.0f);
  EXPECT_EQ(frame.intensitiesEnd(2) - frame.intensitiesBegin(2), 2);

  store(frame, {{7}});
  EXPECT_EQ(frame.getScanCount(), 1u);
  // The arrays keep their 5 elements though one peak is stored, so the last offset gives the
  // number of peaks, not the array size.
  EXPECT_EQ(frame.indices.size(), 5u);
  EXPECT_EQ(frame.scanOffsets[frame.scanCount], 1u);
  EXPECT_EQ(*frame.indicesBegin(0), 7.0);
  EXPECT_THROW(frame.indicesBegin(1), std::out_of_range);
}

}  // namespace
