/*
 * Checks how MoxFrameReader turns a stored block into the word ranges of its scans. A test puts a
 * block into a memory stream, calls fill with a frame id and the block's offset, then asks get for
 * one scan; decode hands that range to decodeRLE2 to obtain peaks. fill has to come before get.
 * Since the reader keeps what it loaded last, several tests call fill twice on one reader to see
 * what a repeated or failed load leaves behind.
 */
#include "kova-data-reader/mox_frame_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "binary_fixture.h"
#include "foundation/diagnostics/data_errors.h"
#include "kova-data-reader/detail/decompression.h"

namespace ovra::io::kova {
namespace {

using test::Bytes;
using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::ThrowsMessage;

// Eleven words in four byte planes plus one stray byte beyond them:
// scan table 3, 2, 4 (scan 0 starts at word 3 and has 2 words, scan 1 has 4),
// then the pairs (5, 100) | (1, 7), (3, 9) | (2, 0x01020304).
const Bytes kThreeScanPayload = {
    0x03, 0x02, 0x04, 0x05, 0x64, 0x01, 0x07, 0x03, 0x09, 0x02, 0x04,  // plane 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,  // plane 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,  // plane 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  // plane 3
    0xEE,
};

// A block: uint32 size with the header, uint32 scan count, the zstd frame.
Bytes block(std::uint32_t scans, const Bytes& payload) {
  const Bytes compressed = test::zstdCompress(payload);
  Bytes bytes;
  test::appendLe32(bytes, static_cast<std::uint32_t>(8 + compressed.size()));
  test::appendLe32(bytes, scans);
  test::append(bytes, compressed);
  return bytes;
}

using Peaks = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// get writes the scan's bounds into begin and end, counted in 32-bit words. The first value of a
// pair is a step from the previous index, starting at -1: steps 1 and 3 in scan 1 give the indexes
// 0 and 3.
Peaks decode(const MoxFrameReader& reader, std::uint32_t scan) {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  const auto frame = reader.get(scan, begin, end);
  Peaks peaks;
  auto sink = [&](std::uint32_t index, std::uint32_t intensity) { peaks.emplace_back(index, intensity); };
  decoding::decodeRLE2(1, scan, frame, begin, end, sink);
  return peaks;
}

TEST(MoxFrameReader, ReadsTheScansOfAHandWrittenBlock) {
  Bytes file = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
  test::append(file, block(3, kThreeScanPayload));
  auto stream = test::streamOf(file);
  MoxFrameReader reader;
  // Offset 5 skips the junk bytes; a reader that ignored the position would take them for the
  // block size.
  reader.fill(stream, 1, 5);

  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  // The table takes three words, so scan 0 starts at 3. Adding the lengths gives 3 + 2 = 5 and 5 +
  // 4 = 9, and the last scan ends at word 11.
  const std::pair<std::uint32_t, std::uint32_t> expected[] = {{3, 5}, {5, 9}, {9, 11}};
  for (std::uint32_t scan = 0; scan < 3; ++scan) {
    // The whole 45-byte payload comes back for every scan, stray byte included; only begin and end
    // select the scan. The word count is 45 / 4 = 11, remainder dropped.
    EXPECT_EQ(reader.get(scan, begin, end).size(), kThreeScanPayload.size());
    EXPECT_EQ(std::make_pair(begin, end), expected[scan]) << scan;
  }
  EXPECT_THAT(decode(reader, 0), ElementsAre(Pair(4, 100)));
  EXPECT_THAT(decode(reader, 1), ElementsAre(Pair(0, 7), Pair(3, 9)));
  // Planes run from the low byte to the high one: 04, 03, 02, 01 join to 0x01020304 = 16909060.
  EXPECT_THAT(decode(reader, 2), ElementsAre(Pair(1, 16909060)));
}

// The table holds no length for the last scan. Here it starts at 3 + 4 + 6 = 13 and takes all that
// is left of the 17 words.
TEST(MoxFrameReader, LastScanRunsToTheEndOfThePayload) {
  std::vector<std::uint32_t> words(17, 0);
  words[0] = 3;
  words[1] = 4;
  words[2] = 6;
  auto stream = test::streamOf(block(3, test::toPlanes(words)));
  MoxFrameReader reader;
  reader.fill(stream, 1, 0);
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  const std::pair<std::uint32_t, std::uint32_t> expected[] = {{3, 7}, {7, 13}, {13, 17}};
  for (std::uint32_t scan = 0; scan < 3; ++scan) {
    reader.get(scan, begin, end);
    EXPECT_EQ(std::make_pair(begin, end), expected[scan]) << scan;
  }
}

// With nothing to decompress, the stored count still limits the scan numbers, so 499 is the last
// valid one. A negative position means that the frame has no block: fill then replaces the 500
// scans by none, and even scan 0 is refused.
TEST(MoxFrameReader, BlocksWithoutPayloadAndFramesWithoutBlockHaveEmptyScans) {
  const Bytes headerOnly = {0x08, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00, 0x00};  // size 8, 500 scans
  auto stream = test::streamOf(headerOnly);
  MoxFrameReader reader;
  reader.fill(stream, 1, 0);
  // Starting at 1 proves that get itself writes the zeros.
  std::uint32_t begin = 1;
  std::uint32_t end = 1;
  reader.get(499, begin, end);
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, 0u);
  EXPECT_THAT([&] { reader.get(500, begin, end); },
              ThrowsMessage<std::invalid_argument>("Scan number 500 out of range for cached_kova_id = 0."));

  reader.fill(stream, 2, -1);
  EXPECT_THAT([&] { reader.get(0, begin, end); },
              ThrowsMessage<std::invalid_argument>("Scan number 0 out of range for cached_kova_id = -1."));
}

TEST(MoxFrameReader, RefusesDamagedBlocks) {
  Bytes tooLong = block(3, kThreeScanPayload);
  tooLong.resize(tooLong.size() - 1);
  Bytes garbage = {0x10, 0, 0, 0, 0x01, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  // A frame header that states 2^40 decompressed bytes, then one empty raw block.
  Bytes boastful = {0x16, 0, 0, 0, 0x01, 0, 0, 0, 0x28, 0xB5, 0x2F, 0xFD, 0xE0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x01, 0, 0};
  // The 3-byte file fails in the read at offset 0 but already in the seek at offset 9. A table for
  // 12 scans cannot fit into 11 words.
  const struct {
    Bytes file;
    std::int64_t kovaId;
    const char* message;
  } cases[] = {
      {{0x07, 0, 0, 0, 0x01, 0, 0, 0}, 0, "Compressed frame size too small."},
      {{0x01, 0, 0, 0x40, 0x01, 0, 0, 0}, 0, "Compressed scan size too large."},
      {{0x10, 0, 0}, 0, "Error reading binary header."},
      {{0x10, 0, 0},
       9,
       "Can't seek to binary header. Current position: -1. Error flags: good: 0, eof 0, fail 1, bad 0"},
      {tooLong, 0, "Error reading frame data."},
      // No frame header: zstd answers ZSTD_CONTENTSIZE_ERROR, whose name is the generic one.
      {garbage, 0, "Error decompressing frame data: Unspecified error code"},
      {block(12, kThreeScanPayload), 0, "Scan table exceeds frame data."},
      {boastful, 0, "Stated decompressed size exceeds what the frame data can hold."},
  };
  for (const auto& c : cases) {
    auto stream = test::streamOf(c.file);
    MoxFrameReader reader;
    EXPECT_THAT([&] { reader.fill(stream, 1, c.kovaId); },
                ThrowsMessage<CorruptFrameDataError>(std::string("CorruptFrameDataError for FrameId=1: ") + c.message));
    // A position kept after a failure would make the next fill at that offset look like a block
    // already loaded.
    EXPECT_FALSE(reader.cachedBlockPosition().has_value()) << c.message;
  }
}

// The second block states 4096 bytes but has 9, so reading it runs into the end of the stream and
// sets its error flags. The next fill uses the same stream and can only seek once those flags are
// cleared.
TEST(MoxFrameReader, AShortReadLosesNoLaterFrame) {
  Bytes file = block(3, kThreeScanPayload);
  const auto good = static_cast<std::int64_t>(0);
  const auto truncated = static_cast<std::int64_t>(file.size());
  test::appendLe32(file, 0x1000);  // claims far more than the file holds
  test::appendLe32(file, 2);
  file.push_back(0x28);
  auto stream = test::streamOf(file);
  MoxFrameReader reader;
  EXPECT_THROW(reader.fill(stream, 2, truncated), CorruptFrameDataError);
  reader.fill(stream, 1, good);
  EXPECT_THAT(decode(reader, 1), ElementsAre(Pair(0, 7), Pair(3, 9)));
}

TEST(MoxFrameReader, AFailedLoadForgetsTheScansItOverwrote) {
  // 500 scans are announced, then decompression fails.
  const Bytes garbage = {0x10, 0, 0, 0, 0xF4, 0x01, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  auto stream = test::streamOf(garbage);
  MoxFrameReader reader;
  // The header with its 500 scans is valid; the failure comes after it. If that count survived,
  // scan 0 would be accepted below.
  EXPECT_THROW(reader.fill(stream, 1, 0), CorruptFrameDataError);
  // A stored position of -2 is a frame without block, not "nothing loaded".
  reader.fill(stream, 2, -2);
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  EXPECT_THAT([&] { reader.get(0, begin, end); },
              ThrowsMessage<std::invalid_argument>("Scan number 0 out of range for cached_kova_id = -2."));
}

TEST(MoxFrameReader, ALoadedBlockIsNotReadAgain) {
  auto stream = test::streamOf(block(3, kThreeScanPayload));
  MoxFrameReader reader;
  reader.fill(stream, 1, 0);
  // With the stream emptied, the second fill can only succeed by recognising the position it
  // already holds.
  stream.str("");
  reader.fill(stream, 1, 0);
  EXPECT_THAT(decode(reader, 2), ElementsAre(Pair(1, 16909060)));
}

}  // namespace
}  // namespace ovra::io::kova
