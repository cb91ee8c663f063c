#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "kova-data-reader/byte_buffer.h"
#include "kova-data-reader/mox_frame_header.h"
#include "kova-data-reader/stream_io.h"

namespace ovra::io::kova {

// What a scan read does when the scan is too large, the seek fails or the
// read comes up short: one set for a single scan, one for a hinted range.
// Scan errors carry their location only, frame errors a stack trace too.
struct SingleScanReadErrors {
  static constexpr std::uint64_t kSizeLimit = 65536;
  std::int64_t frameId;
  std::uint32_t scan;
  [[noreturn]] void tooLarge() const {
    OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "Compressed scan size too large."));
  }
  [[noreturn]] void seekFailed() const {
    OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "Error seeking to scan data."));
  }
  [[noreturn]] void readShort() const {
    OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "Error reading scan data."));
  }
};

struct ScanRangeReadErrors {
  static constexpr std::uint64_t kSizeLimit = 1073741824;
  std::int64_t frameId;
  [[noreturn]] void tooLarge() const {
    OVRA_THROW(CorruptFrameDataError(frameId, "Compressed scan-range size too large."));
  }
  [[noreturn]] void seekFailed() const {
    OVRA_THROW(CorruptFrameDataError(frameId, "Error seeking to scan-range data."));
  }
  [[noreturn]] void readShort() const { OVRA_THROW(CorruptFrameDataError(frameId, "Error reading scan-range data.")); }
};

// Keeps the header of the last per-scan LZF block used and one contiguous
// range of its compressed scans, read with one seek and one read.
class MoxReaderCache {
 public:
  static constexpr std::size_t kInitialBufferSize = 10000000;

  MoxReaderCache() : buffer_(kInitialBufferSize) {}

  // Makes the header that of the block at `kovaId`.
  void ensureFrameHeaderLoaded(std::istream& stream, std::int64_t frameId, std::int64_t kovaId);

  // Loads the compressed bytes of the scans [begin, end) of the block at
  // `kovaId`. The range counts as loaded only once all its bytes arrived.
  template <class Errors>
  void fill(std::istream& stream, std::int64_t frameId, std::int64_t kovaId, std::uint32_t begin, std::uint32_t end,
            const Errors& errors) {
    if (end < begin) OVRA_THROW(std::invalid_argument("scan_end must be >= scan_begin."));
    loadedEnd_ = loadedBegin_;
    ensureFrameHeaderLoaded(stream, frameId, kovaId);
    if (begin == end) return;
    const std::uint64_t start = header_.getScanStartOffset(begin).first;
    const auto [lastPosition, lastLength] = header_.getScanStartOffset(end - 1);
    const std::uint64_t stop = lastPosition + lastLength;
    if (stop == start) return;
    // Decreasing offsets wrap to a huge length, which the limit refuses.
    const std::uint64_t length = stop - start;
    if (length > Errors::kSizeLimit) errors.tooLarge();
    if (!seekTo(stream, static_cast<std::int64_t>(start))) errors.seekFailed();
    if (!readExactly(stream, buffer_, length)) errors.readShort();
    loadedStart_ = start;
    loadedBlock_ = kovaId;
    loadedBegin_ = begin;
    loadedEnd_ = end;
  }

  bool contains(std::int64_t kovaId, std::uint32_t scan) const {
    return kovaId == loadedBlock_ && loadedBegin_ <= scan && scan < loadedEnd_;
  }

  // The compressed bytes of a scan of the loaded range; null and 0 for an
  // empty scan. A scan whose offsets point outside the loaded bytes is
  // refused rather than handed out.
  std::pair<const unsigned char*, std::uint32_t> getScan(std::uint32_t scan) const;

  const MoxFrameHeader& header() const { return header_; }

 private:
  ByteBuffer buffer_;
  std::int64_t loadedBlock_ = 0;
  std::uint32_t loadedBegin_ = 0;
  std::uint32_t loadedEnd_ = 0;
  std::uint64_t loadedStart_ = 0;
  MoxFrameHeader header_;
};

}  // namespace ovra::io::kova
