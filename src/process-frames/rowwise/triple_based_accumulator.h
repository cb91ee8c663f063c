/*
 * Gathers the peaks of several frames into one flat list and reduces it to a single summed peak
 * per index, in ascending order. push() only appends; sorting and summing wait for finalize(),
 * which needs at least one push. The list keeps what finalize() left, so later frames can be
 * pushed and finalized on top of it.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/diagnostics/throw.h"
#include "process-frames/data_frame.h"
#include "process-frames/saturating_sum.h"

namespace ovra::algorithm {

// Refuses `count` more triples when that would pass the capacity.
template <class Peak>
void checkCapacity(std::uint64_t count, const std::vector<Peak>& peaks, std::optional<std::uint64_t> fixedCapacity) {
  if (fixedCapacity && peaks.size() + count > *fixedCapacity)
    OVRA_THROW(std::runtime_error("Fixed capacity (" + std::to_string(*fixedCapacity) + ") exceeded."));
}

// Appends (index, intensity, scan row) for every peak of the decoded scans.
template <class Peak, class I, class V>
void appendRawPeaks(const DataFrame<I, V>& frame, std::vector<Peak>& peaks,
                    std::optional<std::uint64_t> fixedCapacity) {
  for (std::uint64_t scan = 0; scan < frame.getScanCount(); ++scan) {
    const I* index = frame.indicesBegin(scan);
    const I* end = frame.indicesEnd(scan);
    // Checked scan by scan, before the scan's first peak is appended, so appending never takes the
    // list past the capacity.
    checkCapacity(static_cast<std::uint64_t>(end - index), peaks, fixedCapacity);
    for (const V* intensity = frame.intensitiesBegin(scan); index != end; ++index, ++intensity)
      peaks.push_back({*index, *intensity, static_cast<std::int32_t>(scan)});
  }
}

// Collects the peaks of a stripe's frames as triples, then sorts them and
// sums those of equal index.
template <class Peak>
class TripleBasedAccumulator {
 public:
  void setNumScans(std::uint64_t n) {
    // The scan count may change until the first push.
    if (framesPushed_ > 0 && n != numScans_)
      OVRA_THROW(std::runtime_error("All frames in one cycle must have the same number of scans."));
    numScans_ = static_cast<std::uint32_t>(n);
  }

  template <class I, class V>
  void push(const DataFrame<I, V>& frame) {
    appendRawPeaks(frame, peaks_, fixedCapacity);
    ++framesPushed_;
    // New peaks land behind the sorted ones, so the next finalize() must sort again.
    sorted_ = false;
  }

  void finalize() {
    if (framesPushed_ == 0) OVRA_THROW(std::runtime_error("No frames pushed yet."));
    if (!sorted_) {
      std::sort(peaks_.begin(), peaks_.end(), [](const Peak& a, const Peak& b) { return a.index < b.index; });
      sorted_ = true;
    }
    mergeEqualIndices();
  }

  const std::vector<Peak>& peaks() const { return peaks_; }
  std::uint64_t framesPushed() const { return framesPushed_; }

  std::optional<std::uint64_t> fixedCapacity;

 private:
  void mergeEqualIndices() {
    if (peaks_.size() < 2) return;
    std::size_t kept = 0;
    // Compacts in place: kept never passes k, so no unread peak is overwritten. Indices 5, 5, 9
    // with intensities 2, 3, 4 become 5 with 5 and 9 with 4.
    for (std::size_t k = 0; k < peaks_.size(); ++kept) {
      // The scan row becomes 0, since a sum may span several scans.
      Peak merged{peaks_[k].index, peaks_[k].intensity, 0};
      for (++k; k < peaks_.size() && peaks_[k].index == merged.index; ++k)
        addSaturating(merged.intensity, peaks_[k].intensity);
      peaks_[kept] = merged;
    }
    peaks_.resize(kept);
  }

  bool sorted_ = false;
  std::vector<Peak> peaks_;
  std::uint64_t framesPushed_ = 0;
  std::uint32_t numScans_ = 0;
};

}  // namespace ovra::algorithm
