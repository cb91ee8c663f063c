#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/diagnostics/throw.h"

namespace ovra::algorithm {

// The decoded peaks of a range of scans of one frame. Scan s occupies
// positions [scanOffsets[s], scanOffsets[s + 1]) of the two parallel arrays.
//
// A DataFrame is reused from frame to frame: the decoder calls
// tryEnsureAllocation, then writes scanCount, scanOffsets, indices and
// intensities in place. Nothing ever shrinks, so once the largest frame has
// been seen decoding allocates nothing. The arrays may be longer than the
// stored peaks; only positions below scanOffsets[scanCount] mean anything.
//
// With reallocation disallowed the arrays never move after construction, so a
// caller that reserved enough room can keep pointers into them.
template <class I, class V>
class DataFrame {
 public:
  using Index = I;
  using Intensity = V;

  DataFrame(std::uint64_t scanCapacity, std::uint64_t peakCapacity, bool allowReallocation)
      : peakCapacity(peakCapacity), scanOffsets(scanCapacity + 1, 0), allowReallocation(allowReallocation) {
    indices.reserve(peakCapacity);
    intensities.reserve(peakCapacity);
  }

  void testScanRange(std::uint64_t scan) const {
    if (scan >= scanCount)
      OVRA_THROW(std::out_of_range("DataFrame: scan number " + std::to_string(scan) + " out of range (must be < " +
                                   std::to_string(scanCount) + ")."));
  }

  // Makes room for `scans` scan slots and `peaks` peaks. A granted peak request
  // is carried out before the scan request is checked.
  void tryEnsureAllocation(std::uint64_t scans, std::uint64_t peaks) {
    if (indices.size() < peaks) {
      if (!allowReallocation && peaks > peakCapacity)
        OVRA_THROW_LOCATED(std::runtime_error(refusal(peakCapacity, peaks, "peaks")));
      intensities.resize(peaks);
      indices.resize(peaks);
      if (peaks > peakCapacity) peakCapacity = peaks;
    }
    if (getScanCapacity() >= scans) return;
    if (!allowReallocation) OVRA_THROW_LOCATED(std::runtime_error(refusal(getScanCapacity(), scans, "scans")));
    scanOffsets.resize(scans + 1);
  }

  std::uint64_t getPeakCapacity() const { return peakCapacity; }
  std::uint64_t getScanCount() const { return scanCount; }
  std::uint64_t getScanCapacity() const { return scanOffsets.size() - 1; }

  const I* indicesBegin(std::uint64_t scan) const { return scanStart(indices, scan); }
  const I* indicesEnd(std::uint64_t scan) const { return scanEnd(indices, scan); }
  const V* intensitiesBegin(std::uint64_t scan) const { return scanStart(intensities, scan); }
  const V* intensitiesEnd(std::uint64_t scan) const { return scanEnd(intensities, scan); }

  std::vector<I> indices;
  std::vector<V> intensities;
  std::uint64_t peakCapacity;
  std::vector<std::uint64_t> scanOffsets;
  std::uint64_t scanCount = 0;
  bool allowReallocation;

 private:
  template <class T>
  const T* scanStart(const std::vector<T>& values, std::uint64_t scan) const {
    testScanRange(scan);
    return values.data() + scanOffsets[scan];
  }

  template <class T>
  const T* scanEnd(const std::vector<T>& values, std::uint64_t scan) const {
    testScanRange(scan);
    return values.data() + scanOffsets[scan + 1];
  }

  static std::string refusal(std::uint64_t canHold, std::uint64_t want, const char* what) {
    return "Reallocation of DataFrame not allowed (can hold " + std::to_string(canHold) + " " + what + ", want " +
           std::to_string(want) + ").";
  }
};

}  // namespace ovra::algorithm
