#pragma once

#include <cstdint>
#include <limits>

namespace ovra::algorithm {

// Adds an intensity to a 32-bit cell, sticking at the limits of the type
// instead of wrapping: a damaged frame must not turn a tall peak negative.
inline void addSaturating(std::int32_t& cell, std::int32_t value) {
  const std::int64_t sum = static_cast<std::int64_t>(cell) + value;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  cell = static_cast<std::int32_t>(sum > kMax ? kMax : (sum < kMin ? kMin : sum));
}

}  // namespace ovra::algorithm
