#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "process-frames/algorithm/variable_width.h"

namespace ovra::algorithm {

// The buffer positions [first, last] whose slope and window sum one width
// entry computes, with that entry's half width.
struct FilledRange {
  std::uint64_t first;
  std::uint64_t last;
  std::uint64_t half;
};

// The positions of a buffer of n values, whose position 0 is TOF index
// `offset`, that get a slope and a window sum, in ascending order. Every other
// position has slope and window sum 0. A buffer too short for some width it
// reaches gets none at all.
std::vector<FilledRange> filledRanges(const variableWidth& widths, std::uint64_t n, std::int32_t offset);

// The smoothed slope between k and k + 1: the mean of the h + 1 values right of
// k minus the mean of the h + 1 values ending at k, from prefix sums `sum`.
template <class PrefixSum>
double slopeAt(const PrefixSum& sum, std::uint64_t k, std::uint64_t h) {
  return (sum(k + h + 1) + sum(k - h - 1) - 2 * sum(k)) / static_cast<double>(h + 1);
}

// The sum of the values around the middle between k and k + 1: four values for
// widths 1 and 3, w - 1 values from width 5 on.
template <class PrefixSum>
double windowSumAt(const PrefixSum& sum, std::uint64_t k, std::uint64_t h) {
  const std::uint64_t m = h + 1 > 3 ? h + 1 : 3;
  return sum(k + m - 1) - sum(k - m + 1);
}

// Slopes and window sums of the first n values of y, over prefix sums held as
// doubles. prefixSums gets n + 1 entries: past the end the profile counts as
// zero, so the last one repeats the total. The three arrays only ever grow.
void partial_sum_calculations(std::span<const std::int32_t> y, std::uint64_t n, std::int32_t offset,
                              const variableWidth& widths, std::vector<double>& prefixSums,
                              std::vector<double>& derivative, std::vector<double>& windowSums);

}  // namespace ovra::algorithm
