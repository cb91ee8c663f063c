#pragma once

#include <cmath>
#include <limits>

#include "foundation/numeric/double_to_int.h"

namespace ovra::calibration::Transformation {

// A double truncated toward zero to int; NaN and values outside the int range
// give the lowest int, which callers and stored results rely on.
inline int truncateToIndex(double value) {
  constexpr double kAboveMax = 2147483648.0;
  constexpr double kBelowMin = -2147483649.0;
  if (std::isnan(value) || value >= kAboveMax || value <= kBelowMin) return std::numeric_limits<int>::min();
  return numeric::truncateToInteger<int>(value);
}

// The integer index of a fractional index: d + 0.5 truncated toward zero.
inline int integerIndex(double dindex) { return truncateToIndex(dindex + 0.5); }

}  // namespace ovra::calibration::Transformation
