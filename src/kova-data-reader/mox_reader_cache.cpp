/*
 * Keeps the header in step with the requested block and hands out scans as pointers into the
 * buffer, which fill() must have loaded before.
 */
#include "kova-data-reader/mox_reader_cache.h"

namespace ovra::io::kova {

void MoxReaderCache::ensureFrameHeaderLoaded(std::istream& stream, std::int64_t frameId, std::int64_t kovaId) {
  if (header_.blockPosition() == kovaId) return;
  // Forgotten before the seek, so that a failed seek cannot leave the old header in place.
  header_.forget();
  if (!seekTo(stream, kovaId)) throwSeekError(stream, frameId, kSeekHeaderError);
  header_.initFromStream(frameId, kovaId, stream);
}

std::pair<const unsigned char*, std::uint32_t> MoxReaderCache::getScan(std::uint32_t scan) const {
  const auto [position, length] = header_.getScanStartOffset(scan);
  // Answered before the range test, because fill() marks nothing as loaded when all scans of its
  // range are empty.
  if (length == 0) return {nullptr, 0};
  // Subtracting only after position >= loadedStart_ avoids wrapping. With 100 bytes loaded from
  // 1000, a scan at 1080 of length 30 fails, as only 20 bytes remain.
  const bool inside = contains(*header_.blockPosition(), scan) && position >= loadedStart_ &&
                      position - loadedStart_ <= buffer_.size() && length <= buffer_.size() - (position - loadedStart_);
  if (!inside)
    OVRA_THROW_LOCATED(CorruptScanDataError(header_.frameId(), scan, "Scan offsets lie outside the loaded scan data."));
  return {buffer_.data() + (position - loadedStart_), length};
}

}  // namespace ovra::io::kova
