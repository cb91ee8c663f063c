#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/numeric/double_to_int.h"

namespace ovra::algorithm::kova_projections {

// The x pixel of axis value `value` on a plot `width` pixels wide over [lo, hi):
// floor(width * (value - lo) / (hi - lo)), saturated to the int32 range; a
// result that is not a number gives the highest int32, off the plot.
inline std::int32_t axisPixel(std::int32_t width, double value, double lo, double hi) {
  const double position = std::floor(width * (value - lo) / (hi - lo));
  return numeric::truncateToInteger<std::int32_t>(position, std::numeric_limits<std::int32_t>::max());
}

}  // namespace ovra::algorithm::kova_projections
