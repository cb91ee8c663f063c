/*
 * Reads the scan table of one block and works out from it where a scan's compressed bytes lie in
 * the file. The block position also marks the header as loaded, so it is set only after both reads
 * have succeeded.
 */
#include "kova-data-reader/mox_frame_header.h"

#include <stdexcept>

#include <fmt/format.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/platform/little_endian.h"
#include "kova-data-reader/stream_io.h"

namespace ovra::io::kova {

void MoxFrameHeader::initFromStream(std::int64_t frameId, std::int64_t kovaId, std::istream& stream) {
  forget();
  unsigned char head[8];
  if (!readExactly(stream, head, sizeof head))
    OVRA_THROW(CorruptFrameDataError(frameId, "Error reading 8-byte binary header."));
  const auto scans = platform::loadLittleEndian<std::uint32_t>(head + 4);
  // Checked before the resize, so that a corrupt count cannot ask for a huge table; at most 131073
  // offsets are allocated.
  if (scans > kMaxScans) OVRA_THROW(CorruptFrameDataError(frameId, "Maximum number of scans exceeded."));

  scanOffsets_.resize(std::size_t{scans} + 1);
  if (!readExactly(stream, scanOffsets_.data(), scanOffsets_.size() * sizeof(std::uint32_t))) {
    forget();
    OVRA_THROW(CorruptFrameDataError(frameId, "Error reading binary scan offsets."));
  }
  for (auto& offset : scanOffsets_) offset = platform::loadLittleEndian<std::uint32_t>(&offset);

  firstWord_ = platform::loadLittleEndian<std::uint32_t>(head);
  frameId_ = frameId;
  blockPosition_ = kovaId;
}

std::pair<std::uint64_t, std::uint32_t> MoxFrameHeader::getScanStartOffset(std::uint32_t scan) const {
  // After forget() the scan count is 0, so this test also keeps the empty block position from
  // being dereferenced below.
  if (scan >= scanCount())
    OVRA_THROW_LOCATED(std::invalid_argument(
        fmt::format("Scan number {} out of range; frame {} only has {} scans.", scan, frameId_, scanCount())));
  const std::uint64_t position = static_cast<std::uint64_t>(*blockPosition_) + scanOffsets_[scan];
  // With the block at 1000 and offsets 20, 50, 50, scan 0 gives {1020, 30} and scan 1, being
  // empty, {1050, 0}.
  return {position, scanOffsets_[scan + 1] - scanOffsets_[scan]};
}

}  // namespace ovra::io::kova
