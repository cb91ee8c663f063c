#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <vector>

#include "kova-data-reader/byte_buffer.h"
#include "kova-data-reader/zstd_binary_reader.h"

namespace ovra::io::kova {

// Loads one per-frame zstd block at a time:
//   uint32 block size S (with these 8 bytes), uint32 scan count n,
//   S - 8 bytes of one zstd frame.
// The decompressed payload is N 32-bit words in four byte planes. Word 0 is
// where scan 0 begins, word s (0 < s < n) the length of scan s - 1, and the
// last scan runs to word N.
class MoxFrameReader {
 public:
  static constexpr std::size_t kInitialCompressedSize = 10000000;
  static constexpr std::size_t kInitialDecompressedSize = 20000000;
  static constexpr std::uint32_t kMaxBlockSize = 0x40000000;

  MoxFrameReader() : compressed_(kInitialCompressedSize), decompressed_(kInitialDecompressedSize) {}

  // Loads the block at `kovaId` unless it is the loaded one. A negative
  // `kovaId` is a frame without block and without scans. Asked once for
  // every scan, so the test for the loaded block needs no call.
  void fill(std::istream& stream, std::int64_t frameId, std::int64_t kovaId) {
    if (cachedBlock_ != kovaId) load(stream, frameId, kovaId);
  }

  // The decompressed frame and the word range [begin, end) of a scan.
  std::span<const unsigned char> get(std::uint32_t scan, std::uint32_t& begin, std::uint32_t& end) const;

  const std::optional<std::int64_t>& cachedBlockPosition() const { return cachedBlock_; }
  std::uint32_t scanCount() const { return scanCount_; }

 private:
  void load(std::istream& stream, std::int64_t frameId, std::int64_t kovaId);
  void buildScanOffsets(std::int64_t frameId, std::uint32_t scans);

  ByteBuffer compressed_;
  ByteBuffer decompressed_;
  std::vector<std::uint32_t> scanOffsets_;
  std::optional<std::int64_t> cachedBlock_;
  std::uint32_t scanCount_ = 0;
  binary::ZStdDeompressionHandler zstd_;
};

}  // namespace ovra::io::kova
