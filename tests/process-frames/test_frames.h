#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "process-frames/centroid_peak_sink.h"
#include "process-frames/data_frame.h"

namespace ovra::algorithm::testing {

// The peaks of each scan, as (index, intensity) pairs.
template <class I, class V>
using Scans = std::vector<std::vector<std::pair<I, V>>>;

// Fills a frame the way the decoder does: tryEnsureAllocation, then offsets and
// arrays written in place.
template <class I, class V>
void store(DataFrame<I, V>& frame, const Scans<I, V>& scans) {
  std::uint64_t peaks = 0;
  for (const auto& scan : scans) peaks += scan.size();
  frame.tryEnsureAllocation(scans.size(), peaks);
  frame.scanCount = 0;
  std::uint64_t position = 0;
  for (const auto& scan : scans) {
    for (const auto& [index, intensity] : scan) {
      frame.indices[position] = index;
      frame.intensities[position] = intensity;
      ++position;
    }
    frame.scanOffsets[++frame.scanCount] = position;
  }
}

// The three arrays that a peak finder appends to.
struct Centroids {
  std::vector<double> positions;
  std::vector<float> heights, areas;
  CentroidPeakSink sink() { return CentroidPeakSink(positions, heights, areas); }
};

}  // namespace ovra::algorithm::testing
