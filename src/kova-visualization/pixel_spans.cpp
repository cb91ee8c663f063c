/*
 * Walks neighbouring bins, each border closing one span and opening the next.
 */
#include "kova-visualization/pixel_spans.h"

namespace ovra::algorithm::kova_projections {

std::vector<PixelSpan> makePixelSpans(std::span<const std::int32_t> bins, std::int32_t lo, std::int32_t hi) {
  std::vector<PixelSpan> spans;
  if (bins.empty()) return spans;
  spans.reserve(bins.size());
  std::int32_t start = lo;
  for (std::size_t i = 1; i < bins.size(); ++i) {
    // Bins 2 and 5 give border 4: pixel 3 goes to bin 2, pixel 4 to bin 5.
    const std::int32_t end = (bins[i - 1] + bins[i]) / 2 + 1;
    spans.push_back({start, end});
    start = end;
  }
  spans.push_back({start, hi});
  return spans;
}

}  // namespace ovra::algorithm::kova_projections
