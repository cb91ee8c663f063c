/*
 * Builds the table of smoothing widths by walking the odd widths upward, and binary-searches it by
 * index, which needs a build with n above 0 first.
 */
#include "process-frames/algorithm/variable_width.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "foundation/diagnostics/throw.h"
#include "foundation/numeric/double_to_int.h"

namespace ovra::algorithm {

void variableWidth::setWidths(std::uint64_t n, double indexOffset, double resolution, double factor) {
  // Built aside, so that a failed build leaves the table as it was.
  std::vector<WidthEntry> entries;
  std::uint64_t next = 0;
  for (std::uint64_t w = 1; next < n; w += 2) {
    if (w > kMaxWidth) OVRA_THROW(std::runtime_error("setWidths() reached maximum width."));
    const double e = indexOffset + 2 * factor * resolution * static_cast<double>(w);
    if (e < 0) continue;
    // Saturates for an unbounded end, which then covers every index.
    const auto end = numeric::truncateToInteger<std::uint64_t>(std::floor(e));
    if (end < next) continue;
    // With offset 10, resolution 2 and factor 1, width 1 covers 0 to 14 and width 3 covers 15 to
    // 22.
    entries.push_back({next, end, w});
    // Leaving here also keeps a saturated end from wrapping to 0 in end + 1.
    if (end >= n - 1) break;
    next = end + 1;
  }
  entries_ = std::move(entries);
}

const WidthEntry& variableWidth::indexForIndex(std::uint64_t index) const {
  if (entries_.empty()) OVRA_THROW(std::invalid_argument("variableWidth must not be empty"));
  // Entries are contiguous, so the one before the first that begins past the index holds it.
  const auto after = std::upper_bound(entries_.begin(), entries_.end(), index,
                                      [](std::uint64_t value, const WidthEntry& entry) { return value < entry.begin; });
  return after == entries_.begin() ? entries_.front() : *(after - 1);
}

}  // namespace ovra::algorithm
