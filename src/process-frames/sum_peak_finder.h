#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "process-frames/algorithm/variable_width.h"
#include "process-frames/centroid_peak_sink.h"
#include "process-frames/raw_peak.h"

namespace ovra::algorithm {

// Centroids a profile spectrum with a smoothing window whose width follows
// the mass resolving power: window sums and slopes come from prefix sums, so
// every position costs the same whatever its width.
//
// indexOffset is the TOF index whose flight time equals the calibration's c0.
// The width table is built on first use and grows, with room to spare, when a
// profile reaches beyond it. One thread at a time may use a finder; the
// scratch buffers are per thread.
class SumPeakFinder {
 public:
  SumPeakFinder(double indexOffset, double resolution);

  // Appends the peaks of a dense profile, whose first cell is TOF index
  // `offset`, in ascending position.
  void findPeaks(std::span<const std::int32_t> profile, std::int32_t offset, CentroidPeakSink sink);

  // The same peaks as findPeaks(profile, 0, sink), bit for bit, at a cost that
  // follows the non-zero cells rather than the length of the profile.
  // `nonZeroCells` lists, ascending, every cell of the profile that is not
  // zero; it may list zero cells too.
  void findPeaksAround(std::span<const std::int32_t> profile, std::span<const std::uint64_t> nonZeroCells,
                       CentroidPeakSink sink);

  // Clusters sorted triples and centroids each cluster. Appends an end marker
  // (index -1) to `peaks`.
  void findPeaksSparse(std::vector<RawPeak<int, int>>& peaks, CentroidPeakSink sink);

  const variableWidth& widths() const { return widths_; }
  std::uint64_t tableSize() const { return tableSize_; }

 private:
  // Makes the width table cover TOF indices below `end`.
  void coverIndicesBelow(std::int64_t end);
  void rebuildTable(std::uint64_t size);
  std::uint64_t padding() const;

  double indexOffset_;
  double resolution_;
  std::uint64_t tableSize_ = 0;
  variableWidth widths_;
};

}  // namespace ovra::algorithm
