/*
 * Pins the encoders' layouts with streams worked out by hand, then checks that both compressors
 * give their input back.
 */
#include <gtest/gtest.h>

#include "support/encoding.h"

namespace kova_test {
namespace {

TEST(Encoding, RunLengthStreamSkipsGapsAndKeepsZeros) {
  const Bytes expected = {0xFB, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};  // -5, 7, 0, 3
  EXPECT_EQ(runLengthScan({{5, 7}, {6, 0}, {7, 3}}), expected);
  const Bytes gapThenPeak = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0};  // -1, 2, -2, 9
  EXPECT_EQ(runLengthScan({{1, 2}, {4, 9}}), gapThenPeak);
  EXPECT_EQ(runLengthScan({{0, 1}}), (Bytes{1, 0, 0, 0}));
  EXPECT_TRUE(runLengthScan({}).empty());
  // Equal indices are rejected just like falling ones.
  EXPECT_THROW(runLengthScan({{3, 1}, {3, 1}}), std::invalid_argument);
}

TEST(Encoding, FrameWordsHoldTableThenDeltaPairs) {
  const std::vector<Scan> scans = {{{4, 10}, {5, 11}, {8, 12}}, {}, {{0, 9}}};
  // Three scans, then twice the peak counts 3 and 0; deltas restart in each scan, so the last one
  // begins with 0 + 1.
  const std::vector<std::uint32_t> expected = {3, 6, 0, 5, 10, 1, 11, 3, 12, 1, 9};
  EXPECT_EQ(frameWords(scans), expected);
  EXPECT_TRUE(frameWords({}).empty());
}

TEST(Encoding, BytePlanesPutEachByteOfAllWordsTogether) {
  const std::vector<std::uint32_t> words = {0x04030201, 0x08070605};
  EXPECT_EQ(bytePlanes(words), (Bytes{1, 5, 2, 6, 3, 7, 4, 8}));
}

TEST(Encoding, CompressionRoundTrips) {
  const Bytes data = runLengthScan({{5, 7}, {6, 0}, {7, 3}, {1000, 65536}});
  EXPECT_EQ(decompressZstd(compressZstd(data, 3)), data);
  EXPECT_EQ(decompressLzf(compressLzf(data), data.size()), data);
  // Too short to shrink: four literals and a control byte take five bytes, which needs the spare
  // room in compressLzf.
  const Bytes tiny = {1, 0, 0, 0};
  EXPECT_EQ(decompressLzf(compressLzf(tiny), tiny.size()), tiny);
}

}  // namespace
}  // namespace kova_test
