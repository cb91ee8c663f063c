#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ovra::algorithm::kova_projections {

// A half-open pixel interval [start, end); empty when end <= start.
struct PixelSpan {
  std::int32_t start;
  std::int32_t end;

  friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// Shares the pixels [lo, hi) among the ascending non-empty bins, one span per
// bin: each border lies just above the midpoint of two neighbouring bins, so
// the pixels of empty bins go to the nearer non-empty one, the lower one on a
// tie. Only the first start and the last end come from the range.
std::vector<PixelSpan> makePixelSpans(std::span<const std::int32_t> bins, std::int32_t lo, std::int32_t hi);

}  // namespace ovra::algorithm::kova_projections
