#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace ovra::numeric {

// Truncates toward zero like a C++ cast, but with a defined result where the
// cast has none: NaN gives `nanValue` (0 unless a caller states otherwise) and
// values outside the range of Int saturate at its limits.
template <class Int>
constexpr Int truncateToInteger(double value, Int nanValue = 0) {
  static_assert(std::is_integral_v<Int>);
  if (std::isnan(value)) return nanValue;
  // Both limits are exact powers of two (or zero), so they convert exactly.
  constexpr double kUpper = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
  constexpr double kLower = static_cast<double>(std::numeric_limits<Int>::min());
  if (value >= kUpper) return std::numeric_limits<Int>::max();
  if (value <= kLower - 1.0 && kLower != 0.0) return std::numeric_limits<Int>::min();
  if (value <= -1.0 && kLower == 0.0) return 0;
  return static_cast<Int>(value);
}

// The integer index of a fractional index: d + 0.5 truncated toward zero, so
// -0.7 gives 0.
template <class Int>
constexpr Int roundIndex(double fractionalIndex) {
  return truncateToInteger<Int>(fractionalIndex + 0.5);
}

}  // namespace ovra::numeric
