/*
 * Tests the decoding chain from the bottom up: raw LZF decompression, run-length scans, delta
 * words in byte planes, and finally decodeScanRange, which drives these over several scans and
 * scales the intensities. Decoders deliver peaks one by one to a sink, so the tests compare what
 * the sink has collected. Corrupt scans must raise an error that names frame and scan.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "binary_fixture.h"
#include "foundation/diagnostics/data_errors.h"
#include "kova-data-reader/byte_planes.h"
#include "kova-data-reader/detail/decode_scan_range.h"
#include "kova-data-reader/detail/decompression.h"
#include "kova-data-reader/detail/lzf_decompression.h"
#include "test_reader.h"

namespace ovra::io::kova {
namespace {

using test::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::ThrowsMessage;

using Peaks = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct Collect {
  Peaks peaks;
  void operator()(std::uint32_t index, std::uint32_t intensity) { peaks.emplace_back(index, intensity); }
};

// Frame 9 and scan 4 are the ids that the decoding helpers in these tests pass on, so the two
// places must change together.
std::string scanError(const char* message) {
  return std::string("CorruptScanDataError for FrameId=9, Scan=4: ") + message;
}

TEST(DecompressLzf, RefusesBadArgumentsAndCorruptStreams) {
  unsigned char out[64];
  const unsigned char in[] = {0x1F, 0x01};  // a literal run of 32 bytes with one present
  EXPECT_THAT([&] { lzf::decompressLzf(in, 0, out, sizeof out); },
              ThrowsMessage<std::invalid_argument>("Must provide non-empty input stream."));
  // A missing or empty output gives 0 instead of an exception, even though this input is corrupt.
  EXPECT_EQ(lzf::decompressLzf(in, sizeof in, nullptr, 64), 0u);
  EXPECT_EQ(lzf::decompressLzf(in, sizeof in, out, 0), 0u);
  // The length is refused as a number, before the two-byte input could be read beyond its end.
  EXPECT_THAT([&] { lzf::decompressLzf(in, 0xFFFFFFFFull, out, sizeof out); },
              ThrowsMessage<std::invalid_argument>("Input or output length exceeds maximum value of unsigned."));
  EXPECT_THROW(lzf::decompressLzf(in, sizeof in, out, sizeof out), lzf::InvalidInputStream);
  const Bytes compressed = test::lzfCompress(Bytes(100, 0x42));
  // 100 bytes do not fit into 64. That is reported as 0, apart from the exception for a corrupt
  // stream, so that a caller can retry with a larger buffer.
  EXPECT_EQ(lzf::decompressLzf(compressed.data(), compressed.size(), out, sizeof out), 0u);
}

// Decodes one compressed run-length stream through a fresh 1000-byte buffer.
Peaks decodeLzf(const Bytes& blob, std::optional<std::uint32_t> numBins, std::atomic_flag* flag,
                std::vector<unsigned char>* buffer = nullptr) {
  std::vector<unsigned char> own(1000);
  Collect sink;
  decompressLzfScan(blob.data(), static_cast<std::int32_t>(blob.size()), sink, buffer ? *buffer : own,
                    ScanDecodingState::kMaxLzfBufferSize, numBins, flag, 9, 4);
  return sink.peaks;
}

TEST(DecompressLzfScan, DecodesRunLengthStreams) {
  // A negative word skips that many bins; another word is the intensity of the current bin and
  // moves on by one. So -5 leads to bin 5, and 7, 0, 3 fill bins 5 to 7.
  const Bytes blob = test::lzfCompress(test::toLe32({-5, 7, 0, 3}));
  EXPECT_THAT(decodeLzf(blob, std::nullopt, nullptr), ElementsAre(Pair(5, 7), Pair(6, 0), Pair(7, 3)));
  EXPECT_THAT(decodeLzf({}, 1, nullptr), IsEmpty());

  std::atomic_flag flag;
  // The limit is exclusive: with 6 bins, bins 6 and 7 are dropped and the flag records it. Passing
  // no flag, as below, drops them silently.
  EXPECT_THAT(decodeLzf(blob, 6, &flag), ElementsAre(Pair(5, 7)));
  EXPECT_TRUE(flag.test());
  EXPECT_THAT(decodeLzf(blob, 6, nullptr), ElementsAre(Pair(5, 7)));

  // Skips wrap modulo 2^32; only a limit drops the last bin.
  const Bytes far = test::lzfCompress(test::toLe32({-0x7FFFFFFF, -0x7FFFFFFF, -1, 9, INT32_MIN, 4}));
  // Two skips of 2^31 - 1 and one of 1 end on bin 2^32 - 1. After the 9 the bin wraps to 0, and
  // INT32_MIN skips 2^31 from there.
  EXPECT_THAT(decodeLzf(far, std::nullopt, nullptr), ElementsAre(Pair(0xFFFFFFFFu, 9), Pair(0x80000000u, 4)));
  EXPECT_THAT(decodeLzf(far, 0xFFFFFFFFu, nullptr), ElementsAre(Pair(0x80000000u, 4)));

  // Peaks after a drop are still delivered: 8 lands on bin 2^32 - 1, then
  // the bins wrap to 0.
  const Bytes around = test::lzfCompress(test::toLe32({9, -0x7FFFFFFF, -0x7FFFFFFF, 8, 7, 6}));
  std::atomic_flag aroundFlag;
  EXPECT_THAT(decodeLzf(around, 2, &aroundFlag), ElementsAre(Pair(0, 9), Pair(0, 7), Pair(1, 6)));
  EXPECT_TRUE(aroundFlag.test());
}

TEST(DecompressLzfScan, GrowsTheBufferByDoublingPlusOne) {
  std::vector<unsigned char> buffer(1000);
  const Bytes blob = test::lzfCompress(test::toLe32(std::vector<std::int32_t>(600, 1)));  // 2400 bytes
  EXPECT_EQ(decodeLzf(blob, std::nullopt, nullptr, &buffer).size(), 600u);
  // The buffer goes from 1000 to 2001, still short of 2400 bytes, and then to 4003.
  EXPECT_EQ(buffer.size(), 4003u);

  // Four bytes over the limit. Growing from 4003 reaches 4100095, and the next step is capped at
  // 4194304 instead of doubling; when that is too small as well, the scan is refused.
  const Bytes huge = test::lzfCompress(Bytes(4194308, 0));
  EXPECT_THAT([&] { decodeLzf(huge, std::nullopt, nullptr, &buffer); },
              ThrowsMessage<CorruptScanDataError>(scanError("Maximum decompression-buffer size exceeded.")));
  EXPECT_EQ(buffer.size(), 4194304u);
  // 1048576 words of 4 bytes fill the largest buffer exactly, so the limit itself is still
  // allowed. Words of -1 just skip, hence no peaks.
  const Bytes largest = test::lzfCompress(test::toLe32(std::vector<std::int32_t>(1048576, -1)));
  EXPECT_THAT(decodeLzf(largest, std::nullopt, nullptr, &buffer), IsEmpty());
}

TEST(DecompressLzfScan, RefusesCorruptScans) {
  const struct {
    Bytes blob;
    const char* message;
  } cases[] = {
      {{0x1F, 0x01}, "Corrupt LZF input stream."},
      {test::lzfCompress({1, 2, 3, 4, 5, 6}), "LZF-decompressed size not a multiple of 4."},
  };
  // The first stream breaks during decompression. The second decompresses well, but its six bytes
  // do not divide into 32-bit words.
  for (const auto& c : cases)
    EXPECT_THAT([&] { decodeLzf(c.blob, std::nullopt, nullptr); },
                ThrowsMessage<CorruptScanDataError>(scanError(c.message)));
}

TEST(DecodeRLE2, SumsDeltasAndRefusesBadWordRanges) {
  // Words 0 to 7 in byte planes: 5, 10, 1, 20, 3, 30, 0, 40.
  const Bytes frame = {5, 10, 1, 20, 3, 30, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0,  0, 0,  0, 0,  0, 0,  0, 0, 0, 0, 0, 0, 0, 0};
  const auto decode = [&](std::uint32_t begin, std::uint32_t end) {
    Collect sink;
    decoding::decodeRLE2(9, 4, frame, begin, end, sink);
    return sink.peaks;
  };
  // The index starts at -1 and the deltas are added up: -1 + 5 = 4, then 5, then 8.
  EXPECT_THAT(decode(0, 6), ElementsAre(Pair(4, 10), Pair(5, 20), Pair(8, 30)));
  // A first delta of 0 leaves the index at -1, which comes out as 0xFFFFFFFF.
  EXPECT_THAT(decode(6, 8), ElementsAre(Pair(0xFFFFFFFFu, 40)));
  EXPECT_THAT(decode(3, 3), IsEmpty());
  // The last two ranges differ by an even number, even when 8 - 10 wraps, so the parity check
  // cannot catch them and the bounds need a check of their own.
  const struct {
    std::uint32_t begin, end;
    const char* message;
  } cases[] = {
      {0, 3, "number of decompressed entries not an even number."},
      {6, 10, "Scan words lie outside the frame data."},
      {10, 8, "Scan words lie outside the frame data."},
  };
  for (const auto& c : cases)
    EXPECT_THAT([&] { decode(c.begin, c.end); }, ThrowsMessage<CorruptScanDataError>(scanError(c.message)));
}

TEST(BytePlanes, UnpackMatchesWordByWordReading) {
  // Bytes with every high bit pattern, so that no byte can leak into a
  // neighbouring one of its word.
  Bytes bytes(4 * 3000 + 3);
  // As 167 is odd, i * 167 runs through all 256 byte values, and i / 7 keeps the pattern from
  // repeating every 256 bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 167 + i / 7);
  const BytePlanes words(bytes);
  // The three bytes left over make no full word and must not count, or the planes would start at
  // the wrong offsets.
  ASSERT_EQ(words.wordCount(), 3000u);
  for (const auto& [first, count] : {std::pair<std::size_t, std::size_t>{0, 3000}, {1, 1}, {17, 1024}, {2999, 1}}) {
    std::vector<std::uint32_t> out(count);
    words.unpack(first, count, out.data());
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(out[k], words[first + k]) << first << " " << k;
  }
}

// The sink joins the peaks of all scans into one list without boundaries; done, if given, shows
// which scans were reported as finished.
Peaks decodeRange(test::TestReader& reader, std::int64_t frameId, std::uint32_t begin, std::uint32_t end,
                  NormalizationType type, std::vector<std::uint32_t>* done = nullptr) {
  Collect sink;
  decodeScanRange(
      reader, frameId, begin, end, sink,
      [&](std::uint32_t scan) {
        if (done) done->push_back(scan);
      },
      type);
  return sink.peaks;
}

TEST(DecodeScanRange, NormalisesIntensities) {
  // Intensities 3 and 1 at indices 0 and 1.
  const Bytes file = test::zstdBlock({{1, 3, 1, 1}});
  // The duty cycle factor is rampTime / accumulationTime, here 3 / 2 = 1.5, and the other one is
  // 100 / accumulationTime, here 100 / 200 = 0.5. An accumulation time of 0 allows no division, so
  // the factor is 1.
  const struct {
    double accumulationTime, rampTime;
    NormalizationType type;
    std::uint32_t first, second;
  } cases[] = {
      {2, 3, NormalizationType::None, 3, 1},
      {2, 3, NormalizationType::DutyCycle, 4, 1},         // 4.5 and 1.5 truncated
      {2, 3, NormalizationType::DutyCycleRounded, 5, 2},  // 4.5 + 0.5, 1.5 + 0.5
      {200, 3, NormalizationType::AccuTime100ms, 2, 1},   // 1.5 + 0.5, 0.5 + 0.5
      {0, 3, NormalizationType::AccuTime100ms, 3, 1},     // factor 1
      {0, 3, NormalizationType::DutyCycle, 3, 1},         // factor 1
      {2, 3, NormalizationType::Default, 5, 2},           // the reader's default: rounded duty cycle
      // Factors too large for a plain cast: the scaled values saturate at the
      // 64-bit limits, of which the low 32 bits are passed on; NaN gives 0.
      {1e-300, 3, NormalizationType::AccuTime100ms, 0xFFFFFFFFu, 0xFFFFFFFFu},  // 3e302, 1e302 + 0.5
      {1e-300, -3, NormalizationType::DutyCycle, 0, 0},                         // -9e300, -3e300
      {2, std::nan(""), NormalizationType::DutyCycleRounded, 0, 0},
  };
  for (const auto& c : cases) {
    // The index limit is 1, yet index 1 is delivered: decodeRLE2 takes no limit, unlike the
    // run-length decoder.
    test::TestReader reader(2, file, {{1, {0, c.accumulationTime, c.rampTime}}}, 1,
                            NormalizationType::DutyCycleRounded);
    EXPECT_THAT(decodeRange(reader, 1, 0, 1, c.type), ElementsAre(Pair(0, c.first), Pair(1, c.second)))
        << static_cast<int>(c.type) << " " << c.accumulationTime;
  }
}

TEST(DecodeScanRange, HintsOnceAndReportsEveryScan) {
  test::TestReader reader(1, test::lzfBlock({{-5, 7, 0, 3}, {}, {2, 9}}), {{1, {0, 0, 0}}}, 7);
  std::vector<std::uint32_t> done;
  // The reader's limit of 7 drops the peak (7, 3) of scan 0, which also sets the warning flag
  // checked below.
  EXPECT_THAT(decodeRange(reader, 1, 0, 3, NormalizationType::None, &done),
              ElementsAre(Pair(5, 7), Pair(6, 0), Pair(0, 2), Pair(1, 9)));
  // The empty scan 1 is reported too, so a caller can count scans by these calls.
  EXPECT_THAT(done, ElementsAre(0, 1, 2));
  EXPECT_THAT(reader.hints, ElementsAre(Pair(0, 3)));
  EXPECT_TRUE(reader.scanDecoding().binWarningIssued.test());

  EXPECT_THAT(decodeRange(reader, 1, 2, 2, NormalizationType::None, &done), IsEmpty());
  EXPECT_THAT(reader.hints, ElementsAre(Pair(0, 3), Pair(2, 2)));

  // An unknown type is refused before the reader gets a hint, so the number of hints stays at two.
  EXPECT_THAT([&] { decodeRange(reader, 1, 0, 3, static_cast<NormalizationType>(5)); },
              ThrowsMessage<std::runtime_error>("decodeScanRange() : Unknown NormalizationType"));
  EXPECT_EQ(reader.hints.size(), 2u);
}

TEST(DecodeScanRange, DeliversTheScansBeforeAFailingOne) {
  test::TestReader reader(2, test::zstdBlock({{1, 3}, {2, 4, 1}, {1, 5}}), {{1, {0, 0, 0}}});
  Collect sink;
  std::vector<std::uint32_t> done;
  EXPECT_THROW(decodeScanRange(
                   reader, 1, 0, 3, sink, [&](std::uint32_t scan) { done.push_back(scan); }, NormalizationType::None),
               CorruptScanDataError);
  // Scan 1 has three words, and the odd count is found before its first pair is delivered, so the
  // sink holds nothing of it. Scan 2 is not reached.
  EXPECT_THAT(done, ElementsAre(0));
  EXPECT_THAT(sink.peaks, ElementsAre(Pair(0, 3)));
}

}  // namespace
}  // namespace ovra::io::kova
