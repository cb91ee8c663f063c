/*
 * Decompresses one zstd block and turns the scan table at its start into word ranges, which get()
 * hands out along with the whole decompressed frame. load() drops the old state first and records
 * the block position last. A load that throws therefore leaves nothing cached, get() refuses every
 * scan, and the next fill() reads again.
 */
#include "kova-data-reader/mox_frame_reader.h"

#include <stdexcept>

#include <fmt/format.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "kova-data-reader/byte_planes.h"

namespace ovra::io::kova {

namespace {

constexpr std::uint32_t kHeaderSize = 8;

// What the out-of-range text shows while nothing is loaded.
constexpr std::int64_t kNothingLoadedText = -2;

}  // namespace

void MoxFrameReader::load(std::istream& stream, std::int64_t frameId, std::int64_t kovaId) {
  cachedBlock_.reset();
  scanOffsets_.clear();
  scanCount_ = 0;
  if (kovaId < 0) {
    // The negative position counts as loaded with 0 scans, so asking for it again returns at once
    // without touching the stream.
    cachedBlock_ = kovaId;
    return;
  }
  const auto [blockSize, scans] = binary::readBlockHeader<2>(stream, kovaId, frameId);
  if (blockSize < kHeaderSize) OVRA_THROW(CorruptFrameDataError(frameId, "Compressed frame size too small."));
  if (blockSize > kMaxBlockSize) OVRA_THROW(CorruptFrameDataError(frameId, "Compressed scan size too large."));
  // A block of only the header may still name scans. The offsets then stay empty, which get()
  // takes as the sign that each of them is empty.
  if (blockSize == kHeaderSize) {
    decompressed_.clear();
  } else {
    binary::readAndDecompress(blockSize - kHeaderSize, frameId, stream, zstd_, compressed_, decompressed_);
    buildScanOffsets(frameId, scans);
  }
  scanCount_ = scans;
  cachedBlock_ = kovaId;
}

void MoxFrameReader::buildScanOffsets(std::int64_t frameId, std::uint32_t scans) {
  const BytePlanes words(decompressed_.bytes());
  // The scan table is the first n words; it has to lie inside the payload.
  if (scans > words.wordCount()) OVRA_THROW(CorruptFrameDataError(frameId, "Scan table exceeds frame data."));
  scanOffsets_.resize(std::size_t{scans} + 1);
  // The running sum turns lengths into start positions. For 3 scans, table words 3, 4, 2 and 12
  // words in all, the offsets become 3, 7, 9, 12, and the scans [3, 7), [7, 9) and [9, 12).
  std::uint32_t sum = 0;
  for (std::uint32_t s = 0; s < scans; ++s) {
    sum += words[s];
    scanOffsets_[s] = sum;
  }
  scanOffsets_[scans] = static_cast<std::uint32_t>(words.wordCount());
}

std::span<const unsigned char> MoxFrameReader::get(std::uint32_t scan, std::uint32_t& begin, std::uint32_t& end) const {
  if (scan >= scanCount_)
    OVRA_THROW_LOCATED(std::invalid_argument(fmt::format("Scan number {} out of range for cached_kova_id = {}.", scan,
                                                         cachedBlock_.value_or(kNothingLoadedText))));
  if (scanOffsets_.empty()) {
    begin = end = 0;
  } else {
    begin = scanOffsets_[scan];
    end = scanOffsets_[scan + 1];
  }
  return decompressed_.bytes();
}

}  // namespace ovra::io::kova
