#include "process-frames/algorithm/partial_sums.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::algorithm {
namespace {

std::int64_t toSigned(std::uint64_t value) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(value, kMax));
}

}  // namespace

std::vector<FilledRange> filledRanges(const variableWidth& widths, std::uint64_t n, std::int32_t offset) {
  std::vector<FilledRange> ranges;
  const auto size = toSigned(n);
  for (const WidthEntry& entry : widths.entries()) {
    const std::uint64_t h = entry.width / 2;
    if (n < entry.width + 2) return {};
    const auto half = static_cast<std::int64_t>(h);
    std::int64_t last = toSigned(entry.end) - offset;
    // An entry that ends before the buffer starts has nothing to fill; the
    // ones after it still do.
    if (last < 0) continue;
    last = std::min(last, size - 1);
    const std::int64_t first = std::max({toSigned(entry.begin) - offset, half + 1, std::int64_t{2}});
    if (last + half + 1 >= size) last = size - half - 3;
    if (first > last) break;
    ranges.push_back({static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last), h});
  }
  return ranges;
}

void partial_sum_calculations(std::span<const std::int32_t> y, std::uint64_t n, std::int32_t offset,
                              const variableWidth& widths, std::vector<double>& prefixSums,
                              std::vector<double>& derivative, std::vector<double>& windowSums) {
  if (y.empty()) return;
  if (n > y.size()) OVRA_THROW(std::invalid_argument("There are less y values than specified."));
  if (prefixSums.size() < n + 1) prefixSums.resize(n + 1);
  if (derivative.size() < n) derivative.resize(n);
  if (windowSums.size() < n) windowSums.resize(n);

  // An integer running total stays exact where a double one would not.
  std::int64_t total = 0;
  for (std::uint64_t k = 0; k < n; ++k) {
    total += y[k];
    prefixSums[k] = static_cast<double>(total);
  }
  prefixSums[n] = prefixSums[n - 1];

  const auto sum = [&](std::uint64_t k) { return prefixSums[k]; };
  // The arrays are reused between calls, so every position that no entry
  // fills is cleared: nothing from an earlier profile may leak into this one.
  std::uint64_t cleared = 0;
  const auto clearUpTo = [&](std::uint64_t end) {
    std::fill(derivative.begin() + cleared, derivative.begin() + end, 0.0);
    std::fill(windowSums.begin() + cleared, windowSums.begin() + end, 0.0);
  };
  for (const FilledRange& range : filledRanges(widths, n, offset)) {
    clearUpTo(range.first);
    for (std::uint64_t k = range.first; k <= range.last; ++k) {
      derivative[k] = slopeAt(sum, k, range.half);
      windowSums[k] = windowSumAt(sum, k, range.half);
    }
    cleared = range.last + 1;
  }
  clearUpTo(n);
}

}  // namespace ovra::algorithm
