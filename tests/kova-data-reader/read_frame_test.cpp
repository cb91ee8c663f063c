/*
 * Checks how readFrame decodes a range of scans into a DataFrame, with the argument and frame
 * types choosing between a spectra, a chromatogram and a projection form. A TestReader supplies
 * the stored scans from memory, as run-length streams or as delta words, and both must give the
 * same peaks. The frame stores the peaks in flat arrays with scan offsets, and a scan becomes part
 * of it once it has been decoded completely.
 */
#include "kova-data-reader/detail/read_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/diagnostics/data_errors.h"
#include "test_reader.h"

namespace ovra::io::kova {
namespace {

using ::testing::ElementsAre;
using ::testing::ThrowsMessage;

template <class I, class V>
using Frame = algorithm::DataFrame<I, V>;

// Splits the flat arrays into one list of pairs for each scan. The index pointer has no end check
// of its own and relies on indices and intensities running in parallel.
template <class I, class V>
std::vector<std::vector<std::pair<I, V>>> scansOf(const Frame<I, V>& frame) {
  std::vector<std::vector<std::pair<I, V>>> scans(frame.getScanCount());
  for (std::uint64_t s = 0; s < frame.getScanCount(); ++s) {
    const I* index = frame.indicesBegin(s);
    for (const V* v = frame.intensitiesBegin(s); v != frame.intensitiesEnd(s); ++v) scans[s].emplace_back(*index++, *v);
  }
  return scans;
}

template <class P>
using Scan = std::vector<P>;

// Scan 0: (5, 7), (6, 0), (7, 3); scan 1 empty; scan 2: (0, 2), (1, 9).
const test::Bytes kLzfFile = test::lzfBlock({{-5, 7, 0, 3}, {}, {2, 9}});
// The same peaks as (delta, intensity) words.
const test::Bytes kZstdFile = test::zstdBlock({{6, 7, 1, 0, 1, 3}, {}, {1, 2, 1, 9}});

TEST(ReadFrame, SpectraFormKeepsNonZeroIntensitiesOfBothStoredForms) {
  for (int compression : {1, 2}) {
    // The compression type must match the file: 1 goes with run-length scans, 2 with delta words.
    // In the latter the index starts at -1, so the deltas 6, 1, 1 give 5, 6, 7.
    test::TestReader reader(compression, compression == 1 ? kLzfFile : kZstdFile, {{4, {0, 0, 0}}});
    Frame<std::int32_t, std::int32_t> frame(0, 0, true);
    readFrame(reader, 4, frame, 0u, 3u);
    using P = std::pair<std::int32_t, std::int32_t>;
    EXPECT_THAT(scansOf(frame), ElementsAre(Scan<P>{{5, 7}, {7, 3}}, Scan<P>{}, Scan<P>{{0, 2}, {1, 9}}))
        << compression;
    // Scan s covers the offsets s to s + 1, so there is one more offset than scans. The equal pair
    // 2, 2 is the empty scan, and (6, 0) has been dropped.
    EXPECT_THAT(frame.scanOffsets, ElementsAre(0, 2, 2, 4));
  }
}

// The frame is asked for room once a scan is complete, for exactly the peaks
// kept, however many the decoder could have delivered: scan 0 decodes three
// peaks and keeps two.
TEST(ReadFrame, AsksTheFrameForThePeaksKeptOnly) {
  for (int compression : {1, 2}) {
    SCOPED_TRACE(compression);
    test::TestReader reader(compression, compression == 1 ? kLzfFile : kZstdFile, {{4, {0, 0, 0}}});
    using P = std::pair<std::int32_t, std::int32_t>;

    Frame<std::int32_t, std::int32_t> growing(0, 0, true);
    readFrame(reader, 4, growing, 0u, 1u);
    EXPECT_EQ(growing.getPeakCapacity(), 2u);
    EXPECT_EQ(growing.indices.size(), 2u);
    EXPECT_EQ(growing.getScanCapacity(), 1u);

    // Room reserved up front holds the scan without moving the arrays.
    Frame<std::int32_t, std::int32_t> fixed(1, 2, false);
    // The addresses are kept so that a reallocation would show up as a changed pointer.
    const std::int32_t* indices = fixed.indices.data();
    const std::int32_t* intensities = fixed.intensities.data();
    readFrame(reader, 4, fixed, 0u, 1u);
    EXPECT_THAT(scansOf(fixed), ElementsAre(Scan<P>{{5, 7}, {7, 3}}));
    EXPECT_EQ(fixed.indices.data(), indices);
    EXPECT_EQ(fixed.intensities.data(), intensities);
    // A second scan needs a slot the frame does not have; the first stays.
    EXPECT_THAT([&] { readFrame(reader, 4, fixed, 0u, 2u); },
                ThrowsMessage<std::runtime_error>("Reallocation of DataFrame not allowed (can hold 1 scans, want 2)."));
    EXPECT_THAT(scansOf(fixed), ElementsAre(Scan<P>{{5, 7}, {7, 3}}));

    // There are slots for three scans but room for one peak. Scan 0 keeps two, so it fails as a
    // whole and leaves no partial peaks behind.
    Frame<std::int32_t, std::int32_t> tooSmall(3, 1, false);
    EXPECT_THAT([&] { readFrame(reader, 4, tooSmall, 0u, 3u); },
                ThrowsMessage<std::runtime_error>("Reallocation of DataFrame not allowed (can hold 1 peaks, want 2)."));
    EXPECT_EQ(tooSmall.getScanCount(), 0u);
    EXPECT_TRUE(tooSmall.indices.empty());
  }
}

TEST(ReadFrame, ChromatogramFormKeepsEveryPeakNormalisedByDefault) {
  // Accumulation time 50 ms doubles every intensity.
  test::TestReader reader(2, kZstdFile, {{4, {0, 50, 0}}}, 1, NormalizationType::AccuTime100ms);
  Frame<std::uint32_t, std::uint32_t> frame(0, 0, true);
  // The range starts at scan 1, so the frame's scan 0 is the empty one. The factor is 100 / 50 =
  // 2, which turns 2 and 9 into 4 and 18.
  readFrame(reader, 4, frame, std::int64_t{1}, std::int64_t{3});
  using P = std::pair<std::uint32_t, std::uint32_t>;
  EXPECT_THAT(scansOf(frame), ElementsAre(Scan<P>{}, Scan<P>{{0, 4}, {1, 18}}));

  // Both bounds are out of range for 32 bits here, and the positive overflow shows that the end is
  // converted before the begin.
  EXPECT_THAT([&] { readFrame(reader, 4, frame, std::int64_t{-1}, std::int64_t{1} << 32); },
              ThrowsMessage<boost::numeric::positive_overflow>("bad numeric conversion: positive overflow"));
  EXPECT_THAT([&] { readFrame(reader, 4, frame, std::int64_t{-1}, std::int64_t{3}); },
              ThrowsMessage<boost::numeric::negative_overflow>("bad numeric conversion: negative overflow"));
}

TEST(ReadFrame, ProjectionFormKeepsIndicesInsideTheClosedWindow) {
  test::TestReader reader(1, kLzfFile, {{4, {0, 0, 0}}});
  Frame<double, float> frame(0, 0, true);
  // Both ends belong to the window: 1 and 6 stay, 0 and 7 go. Unlike the spectra form, this one
  // keeps the zero intensity at 6.
  readFrame(reader, 4, frame, 0u, 3u, 1.0, 6.0);
  using P = std::pair<double, float>;
  EXPECT_THAT(scansOf(frame), ElementsAre(Scan<P>{{5.0, 7.0f}, {6.0, 0.0f}}, Scan<P>{}, Scan<P>{{1.0, 9.0f}}));
}

TEST(ReadFrame, ReusesTheFrameAndKeepsCompletedScansOnFailure) {
  test::TestReader reader(2, test::zstdBlock({{1, 3, 1, 4}, {1, 5}, {1}}), {{4, {0, 0, 0}}, {5, {0, 0, 0}}});
  Frame<std::int32_t, std::int32_t> frame(0, 0, true);
  readFrame(reader, 4, frame, 0u, 2u);
  EXPECT_EQ(frame.indices.size(), 3u);
  readFrame(reader, 4, frame, 1u, 2u);
  EXPECT_EQ(frame.getScanCount(), 1u);
  // The arrays keep their three entries although one peak is valid now, so the offsets, not the
  // array sizes, tell what belongs to the frame.
  EXPECT_EQ(frame.indices.size(), 3u);
  using P = std::pair<std::int32_t, std::int32_t>;
  EXPECT_THAT(scansOf(frame), ElementsAre(Scan<P>{{0, 5}}));

  // Scan 2 holds a single word, which makes no (delta, intensity) pair. Scans 0 and 1 were
  // complete by then and stay.
  EXPECT_THROW(readFrame(reader, 4, frame, 0u, 3u), CorruptScanDataError);
  EXPECT_EQ(frame.getScanCount(), 2u);

  // An empty range still resets the frame and still reaches the reader as a hint.
  readFrame(reader, 4, frame, 2u, 2u);
  EXPECT_EQ(frame.getScanCount(), 0u);
  EXPECT_THAT(reader.hints.back(), ::testing::Pair(2, 2));
}

}  // namespace
}  // namespace ovra::io::kova
