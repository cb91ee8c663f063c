/*
 * Checks how MoxReaderCache loads compressed scans from a block with an offset table and serves
 * them from memory. fill loads the header of the block if needed, then reads the bytes of a scan
 * range in one piece; contains and getScan answer from that piece. The error object passed to fill
 * decides how failures are reported and which size limit applies. Header and scan data are
 * overwritten by later loads, so many tests look at the state after a failure.
 */
#include "kova-data-reader/mox_reader_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "binary_fixture.h"

namespace ovra::io::kova {
namespace {

using test::Bytes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::ThrowsMessage;

// Three junk bytes, then a block at offset 3: first word 0xDEADBEEF, 3 scans,
// offsets 24, 28, 28, 31: scan 0 holds 11 22 33 44, scan 1 is empty, scan 2
// holds 55 66 77.
const Bytes kFile = {
    0x01, 0x02, 0x03,                                //
    0xEF, 0xBE, 0xAD, 0xDE, 0x03, 0x00, 0x00, 0x00,  // first word, scan count
    0x18, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00,  // off[0], off[1]
    0x1C, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00,  // off[2], off[3]
    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,        // scans 0 and 2
};
// Offsets in the table count from here, not from the start of the file.
constexpr std::int64_t kBlock = 3;

// A null pointer stands for an empty scan. The bytes are copied, so the result stays valid when
// the cache is filled again.
std::vector<unsigned char> scanBytes(const MoxReaderCache& cache, std::uint32_t scan) {
  const auto [bytes, length] = cache.getScan(scan);
  return bytes ? std::vector<unsigned char>(bytes, bytes + length) : std::vector<unsigned char>{};
}

// A block of `sizes.size()` scans of the given compressed sizes at offset 0.
Bytes blockOfSizes(const std::vector<std::uint32_t>& sizes) {
  std::vector<Bytes> scans;
  for (auto size : sizes) scans.emplace_back(size, 0x5A);
  return test::scanBlock(scans);
}

TEST(MoxReaderCache, ReadsTheScansOfAHandWrittenBlock) {
  auto stream = test::streamOf(kFile);
  MoxReaderCache cache;
  cache.fill(stream, 7, kBlock, 0, 3, ScanRangeReadErrors{7});
  EXPECT_EQ(cache.header().firstWord(), 0xDEADBEEFu);
  // The first number is a position in the file: block offset 3 plus off[2] = 28 gives 31. The
  // length is off[3] - off[2] = 31 - 28 = 3.
  EXPECT_THAT(cache.header().getScanStartOffset(2), ::testing::Pair(31u, 3u));
  EXPECT_THAT(scanBytes(cache, 0), ElementsAre(0x11, 0x22, 0x33, 0x44));
  // Scan 1 lies inside the loaded range, but its two offsets are equal, which yields null and
  // length 0 rather than an error.
  EXPECT_EQ(cache.getScan(1).first, nullptr);
  EXPECT_EQ(cache.getScan(1).second, 0u);
  EXPECT_THAT(scanBytes(cache, 2), ElementsAre(0x55, 0x66, 0x77));
  EXPECT_TRUE(cache.contains(kBlock, 2));
  EXPECT_FALSE(cache.contains(kBlock, 3));
  EXPECT_FALSE(cache.contains(kBlock + 1, 0));
  EXPECT_THAT([&] { cache.header().getScanStartOffset(3); },
              ThrowsMessage<std::invalid_argument>("Scan number 3 out of range; frame 7 only has 3 scans."));
  EXPECT_THAT([&] { cache.fill(stream, 7, kBlock, 2, 1, ScanRangeReadErrors{7}); },
              ThrowsMessage<std::invalid_argument>("scan_end must be >= scan_begin."));
}

// Two scans need three offsets, 12 bytes, of which shortOffsets has 6. Position -1 is an error
// here, whereas MoxFrameReader takes it for a frame without block.
TEST(MoxReaderCache, RefusesDamagedHeaders) {
  Bytes tooMany = {0, 0, 0, 0, 0x01, 0x00, 0x02, 0x00};  // 131073 scans
  Bytes shortOffsets = {0, 0, 0, 0, 0x02, 0, 0, 0, 0x14, 0, 0, 0, 0x14, 0};
  const struct {
    Bytes file;
    std::int64_t kovaId;
    const char* message;
  } cases[] = {
      {tooMany, 0, "Maximum number of scans exceeded."},
      {{0, 0, 0, 0, 1}, 0, "Error reading 8-byte binary header."},
      {shortOffsets, 0, "Error reading binary scan offsets."},
      {kFile, -1, "Can't seek to binary header. Current position: -1. Error flags: good: 0, eof 0, fail 1, bad 0"},
  };
  for (const auto& c : cases) {
    auto stream = test::streamOf(c.file);
    MoxReaderCache cache;
    EXPECT_THAT([&] { cache.ensureFrameHeaderLoaded(stream, 4, c.kovaId); },
                ThrowsMessage<CorruptFrameDataError>(std::string("CorruptFrameDataError for FrameId=4: ") + c.message));
    EXPECT_FALSE(cache.header().blockPosition().has_value());
  }
  Bytes most = {0, 0, 0, 0, 0x00, 0x00, 0x02, 0x00};  // 131072 scans, all empty
  // There is one offset more than there are scans, because the last one marks the end of the last
  // scan. 131072 is the largest accepted count.
  most.resize(8 + 4 * 131073, 0);
  auto stream = test::streamOf(most);
  MoxReaderCache cache;
  cache.ensureFrameHeaderLoaded(stream, 4, 0);
  EXPECT_EQ(cache.header().scanCount(), 131072u);
}

// A single scan may have up to 65536 compressed bytes. The same scan of 65537 bytes is refused on
// its own and accepted as part of a range, so the limit follows the error type given to fill.
TEST(MoxReaderCache, SingleScansAndRangesHaveTheirOwnLimits) {
  auto stream = test::streamOf(blockOfSizes({65536, 65537}));
  MoxReaderCache cache;
  cache.fill(stream, 5, 0, 0, 1, SingleScanReadErrors{5, 0});
  EXPECT_EQ(cache.getScan(0).second, 65536u);
  EXPECT_THAT(
      [&] {
        cache.fill(stream, 5, 0, 1, 2, SingleScanReadErrors{5, 1});
      },
      ThrowsMessage<CorruptScanDataError>(
          "CorruptScanDataError for FrameId=5, Scan=1: Compressed scan size too large."));
  // Scan 0 was loaded before the refused call; a failed fill gives up the earlier data too.
  EXPECT_FALSE(cache.contains(0, 0));
  cache.fill(stream, 5, 0, 0, 2, ScanRangeReadErrors{5});
  EXPECT_EQ(cache.getScan(1).second, 65537u);
}

// contains is false even for scans within the requested range, as no bytes were read. getScan
// still answers with null, because the header alone shows that the length is 0.
TEST(MoxReaderCache, RangesOfEmptyScansLoadNothing) {
  auto stream = test::streamOf(blockOfSizes({0, 0, 4}));
  MoxReaderCache cache;
  cache.fill(stream, 5, 0, 0, 2, ScanRangeReadErrors{5});
  EXPECT_FALSE(cache.contains(0, 0));
  EXPECT_EQ(cache.getScan(1).first, nullptr);
}

TEST(MoxReaderCache, AHintedRangeIsServedFromMemory) {
  std::vector<std::uint32_t> sizes(30);
  // Distinct sizes from 1 to 30 make a mix-up of neighbouring scans visible in the length.
  for (std::uint32_t s = 0; s < 30; ++s) sizes[s] = s + 1;
  const Bytes file = blockOfSizes(sizes);
  auto stream = test::streamOf(file);
  MoxReaderCache cache;
  cache.fill(stream, 5, 0, 10, 20, ScanRangeReadErrors{5});
  stream.str("");
  for (std::uint32_t s = 10; s < 20; ++s) {
    ASSERT_TRUE(cache.contains(0, s));
    // The header takes 8 + 4 * 31 = 132 bytes, and the scans before s add up to s * (s + 1) / 2.
    // Scan 10 thus starts at 132 + 55 = 187 and has 11 bytes.
    const std::size_t start = 8 + 4 * 31 + s * (s + 1) / 2;
    EXPECT_THAT(scanBytes(cache, s), ElementsAreArray(file.begin() + start, file.begin() + start + s + 1));
  }
  EXPECT_FALSE(cache.contains(0, 20));
  EXPECT_FALSE(cache.contains(0, 9));
}

TEST(MoxReaderCache, OffsetsOutsideTheLoadedRangeAreRefused) {
  // off[1] = 40 lies beyond off[3] = 31: the range [0, 3) is 7 bytes, scan 0
  // claims 16 of them and scan 1 a wrapped length.
  Bytes file = kFile;
  // Byte 15 is the low byte of off[1]: 3 junk bytes, 8 header bytes and the 4 bytes of off[0]
  // precede it.
  file[15] = 0x28;
  auto stream = test::streamOf(file);
  MoxReaderCache cache;
  // This succeeds because the range is measured from off[0] to off[3] only. The bad offset in
  // between shows up when getScan checks a scan against the 7 loaded bytes: scan 0 claims 40 - 24
  // = 16, and 28 - 40 for scan 1 wraps in 32 bits.
  cache.fill(stream, 7, kBlock, 0, 3, ScanRangeReadErrors{7});
  for (std::uint32_t scan : {0u, 1u})
    EXPECT_THAT([&] { cache.getScan(scan); },
                ThrowsMessage<CorruptScanDataError>("CorruptScanDataError for FrameId=7, Scan=" + std::to_string(scan) +
                                                    ": Scan offsets lie outside the loaded scan data."));
  EXPECT_THAT(scanBytes(cache, 2), ElementsAre(0x55, 0x66, 0x77));
  EXPECT_THROW(cache.fill(stream, 7, kBlock, 1, 2, SingleScanReadErrors{7, 1}), CorruptScanDataError);
}

TEST(MoxReaderCache, SeekAndReadFailuresLoseNoLaterScan) {
  // Scan 1 starts beyond the end of the file, scan 2 runs past it.
  Bytes file = blockOfSizes({4, 500, 4});
  // Only scan 0 keeps its bytes. With the 34 bytes of kFile appended the file has 62: scan 1
  // starts at 28 and its 500 bytes run past the end, while scan 2 would start at 528, where the
  // seek already fails.
  file.resize(8 + 16 + 4);
  test::append(file, kFile);
  const auto other = static_cast<std::int64_t>(8 + 16 + 4 + kBlock);
  auto stream = test::streamOf(file);
  MoxReaderCache cache;
  EXPECT_THAT(
      [&] {
        cache.fill(stream, 5, 0, 1, 2, SingleScanReadErrors{5, 1});
      },
      ThrowsMessage<CorruptScanDataError>("CorruptScanDataError for FrameId=5, Scan=1: Error reading scan data."));
  EXPECT_THAT(
      [&] {
        cache.fill(stream, 5, 0, 2, 3, SingleScanReadErrors{5, 2});
      },
      ThrowsMessage<CorruptScanDataError>("CorruptScanDataError for FrameId=5, Scan=2: Error seeking to scan data."));
  // Both failures leave error flags on the stream, which must not spoil loads at valid positions,
  // be it in the same block or another.
  cache.fill(stream, 5, 0, 0, 1, SingleScanReadErrors{5, 0});
  EXPECT_EQ(cache.getScan(0).second, 4u);
  cache.fill(stream, 7, other, 0, 3, ScanRangeReadErrors{7});
  EXPECT_THAT(scanBytes(cache, 2), ElementsAre(0x55, 0x66, 0x77));
}

TEST(MoxReaderCache, AFailedHeaderLoadForgetsTheHeaderItOverwrote) {
  Bytes file = kFile;
  const auto broken = static_cast<std::int64_t>(file.size());
  // Two scans announced, offsets cut short by the end of the file.
  test::append(file, {0, 0, 0, 0, 0x02, 0, 0, 0, 0x40, 0, 0, 0});
  auto stream = test::streamOf(file);
  MoxReaderCache cache;
  cache.fill(stream, 7, kBlock, 0, 1, ScanRangeReadErrors{7});
  EXPECT_THROW(cache.fill(stream, 8, broken, 0, 1, ScanRangeReadErrors{8}), CorruptFrameDataError);
  // The failed load has overwritten the header of the first block. If the cache still took that
  // header for the one at kBlock, it would skip the reload and work with the wrong offsets.
  cache.fill(stream, 7, kBlock, 0, 3, ScanRangeReadErrors{7});
  EXPECT_THAT(scanBytes(cache, 0), ElementsAre(0x11, 0x22, 0x33, 0x44));
}

}  // namespace
}  // namespace ovra::io::kova
