#include "kovadata/chromatogram_frame_slot.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "kova-data-reader/detail/read_frame.h"

namespace ovra::io::kova {
namespace {

bool byFirstScan(const ChromatogramJobRange& a, const ChromatogramJobRange& b) { return a.scanBegin < b.scanBegin; }
bool byFirstIndex(const ChromatogramJobRange& a, const ChromatogramJobRange& b) { return a.indexBegin < b.indexBegin; }

bool indexBelow(std::uint32_t index, std::int64_t bound) { return index < bound; }

void store(const ChromatogramJobRange& range) { range.trace->sums[range.point] = range.sum; }

}  // namespace

void ChromatogramFrameSlot::start(std::int64_t frameId, double time) {
  frameId_ = frameId;
  time_ = time;
  ranges_.clear();
  scanBegin_ = 0;
  scanEnd_ = 0;
  frame_.scanCount = 0;
}

void ChromatogramFrameSlot::seal() {
  if (ranges_.empty()) return;
  scanBegin_ = ranges_.front().scanBegin;
  for (const auto& range : ranges_) {
    scanBegin_ = std::min(scanBegin_, range.scanBegin);
    scanEnd_ = std::max(scanEnd_, range.scanEnd);
  }
}

void ChromatogramFrameSlot::decode(MoxReader& reader) {
  readFrame(reader, frameId_, frame_, static_cast<std::int64_t>(scanBegin_), static_cast<std::int64_t>(scanEnd_));
}

void ChromatogramFrameSlot::sum() {
  // Sorted here rather than when sealed, so that the sorting runs while the
  // next frame decodes.
  std::sort(ranges_.begin(), ranges_.end(), byFirstScan);
  open_.clear();
  std::size_t next = 0;
  for (std::uint64_t decoded = 0; decoded < frame_.getScanCount(); ++decoded) {
    const std::uint64_t scan = scanBegin_ + decoded;
    const std::size_t first = next;
    while (next < ranges_.size() && ranges_[next].scanBegin <= scan) ++next;
    if (next != first) openRanges(first, next);
    sumScan(scan, decoded);
  }
  for (const auto& range : open_) store(range);
}

void ChromatogramFrameSlot::openRanges(std::size_t begin, std::size_t end) {
  const auto first = ranges_.begin() + static_cast<std::ptrdiff_t>(begin);
  const auto last = ranges_.begin() + static_cast<std::ptrdiff_t>(end);
  // These ranges are never looked at by first scan again.
  std::sort(first, last, byFirstIndex);
  merged_.clear();
  std::merge(open_.begin(), open_.end(), first, last, std::back_inserter(merged_), byFirstIndex);
  open_.swap(merged_);
}

// Adds scan `scan`, stored at `decodedScan` of the frame, to every range that
// covers it, and retires the ranges that end before it.
void ChromatogramFrameSlot::sumScan(std::uint64_t scan, std::uint64_t decodedScan) {
  const std::uint32_t* const indices = frame_.indices.data() + frame_.scanOffsets[decodedScan];
  const std::uint32_t* const indicesEnd = frame_.indices.data() + frame_.scanOffsets[decodedScan + 1];
  const std::uint32_t* const intensities = frame_.intensities.data() + frame_.scanOffsets[decodedScan];
  // The ranges come in order of first index, so each one's first peak lies
  // at or after the one before: one walk along the scan finds them all. The
  // walks beat binary searches, since the windows of a scan lie a few peaks
  // apart and most hold few peaks. At worst the walk to the first peaks costs
  // a comparison per peak of the scan, far less than decoding it, and the
  // walk through a window about as much as summing it.
  const std::uint32_t* low = indices;
  auto kept = open_.begin();
  for (auto& range : open_) {
    if (range.scanEnd <= scan) {
      store(range);
      continue;
    }
    while (low != indicesEnd && indexBelow(*low, range.indexBegin)) ++low;
    const std::uint32_t* high = low;
    while (high != indicesEnd && indexBelow(*high, range.indexEnd)) ++high;
    range.sum = std::accumulate(intensities + (low - indices), intensities + (high - indices), range.sum);
    *kept++ = range;
  }
  open_.erase(kept, open_.end());
}

}  // namespace ovra::io::kova
