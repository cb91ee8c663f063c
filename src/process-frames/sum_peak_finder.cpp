#include "process-frames/sum_peak_finder.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "process-frames/algorithm/partial_sums.h"
#include "process-frames/algorithm/peak_detector.h"
#include "process-frames/saturating_sum.h"

namespace ovra::algorithm {
namespace {

// Room to spare when the width table grows, so that profiles a little longer
// than the last one do not rebuild it.
constexpr std::uint64_t kTableSlack = 5000;
// The TOF indices that the triple path's width table covers.
constexpr std::uint64_t kSparseTableSize = 1000000;
constexpr RawPeak<int, int> kEndMarker{-1, 0, 0};

// Reused between calls on one thread and only ever grown.
struct Scratch {
  std::vector<std::int32_t> padded;
  std::vector<double> prefixSums;
  std::vector<double> derivative;
  std::vector<double> windowSums;
  std::vector<std::int64_t> cellTotals;
  std::vector<RawPeak<int, int>> cluster;
  std::vector<std::int32_t> clusterProfile;
};

Scratch& scratch() {
  thread_local Scratch buffers;
  return buffers;
}

// Prefix sums of a profile whose only non-zero cells are the listed ones,
// exactly as the dense path holds them.
struct CellPrefixSums {
  std::span<const std::uint64_t> cells;
  std::span<const std::int64_t> totals;  // totals[j]: the sum of the first j cells
  std::uint64_t n;

  std::int64_t total(std::uint64_t p) const {
    const auto upTo = std::upper_bound(cells.begin(), cells.end(), std::min(p, n - 1));
    return totals[static_cast<std::size_t>(upTo - cells.begin())];
  }
  double operator()(std::uint64_t p) const { return static_cast<double>(total(p)); }
};

// Profile values and window sums at any position, for the peaks found by the
// sweep: a flat top can put a peak far from the stretch that completes it.
struct SweptValues {
  std::span<const std::int32_t> profile;
  std::span<const FilledRange> ranges;
  CellPrefixSums prefix;

  std::int32_t height(std::uint64_t p) const { return profile[p]; }
  double area(std::uint64_t p) const {
    const auto range = std::lower_bound(ranges.begin(), ranges.end(), p,
                                        [](const FilledRange& r, std::uint64_t value) { return r.last < value; });
    if (range == ranges.end() || range->first > p) return 0;
    return windowSumAt(prefix, p, range->half);
  }
};

}  // namespace

SumPeakFinder::SumPeakFinder(double indexOffset, double resolution)
    : indexOffset_(indexOffset), resolution_(resolution) {
  widths_.setWidths(0, indexOffset_, resolution_, 1.0);
}

void SumPeakFinder::rebuildTable(std::uint64_t size) {
  widths_.setWidths(size, indexOffset_, resolution_, 1.0);
  tableSize_ = size;
}

void SumPeakFinder::coverIndicesBelow(std::int64_t end) {
  if (widths_.empty() || end > static_cast<std::int64_t>(tableSize_))
    rebuildTable(static_cast<std::uint64_t>(std::max<std::int64_t>(end, 0)) + kTableSlack);
}

// Zeros on both sides of a profile too short for its widest window.
std::uint64_t SumPeakFinder::padding() const { return 3 * (widths_.lastWidth() + 1); }

void SumPeakFinder::findPeaks(std::span<const std::int32_t> profile, std::int32_t offset, CentroidPeakSink sink) {
  const std::uint64_t n = profile.size();
  if (n == 0) return;
  coverIndicesBelow(std::int64_t{offset} + static_cast<std::int64_t>(n));
  Scratch& s = scratch();
  std::uint64_t pad = padding();
  std::span<const std::int32_t> buffer = profile;
  if (n < pad) {
    s.padded.assign(n + 2 * pad, 0);
    std::copy(profile.begin(), profile.end(), s.padded.begin() + static_cast<std::ptrdiff_t>(pad));
    buffer = s.padded;
  } else {
    pad = 0;
  }
  partial_sum_calculations(buffer, buffer.size(), offset, widths_, s.prefixSums, s.derivative, s.windowSums);
  detectPeaks(buffer, buffer.size(), s.derivative, s.windowSums, widths_, pad, offset, sink);
}

void SumPeakFinder::findPeaksAround(std::span<const std::int32_t> profile, std::span<const std::uint64_t> nonZeroCells,
                                    CentroidPeakSink sink) {
  const std::uint64_t n = profile.size();
  if (n == 0) return;
  coverIndicesBelow(static_cast<std::int64_t>(n));
  if (n < padding()) return findPeaks(profile, 0, sink);
  if (!std::is_sorted(nonZeroCells.begin(), nonZeroCells.end()))
    OVRA_THROW_LOCATED(std::invalid_argument("Non-zero cells must be listed in ascending order."));
  const auto cells = nonZeroCells.first(
      static_cast<std::size_t>(std::lower_bound(nonZeroCells.begin(), nonZeroCells.end(), n) - nonZeroCells.begin()));

  Scratch& s = scratch();
  // A cell listed twice counts once.
  s.cellTotals.assign(1, 0);
  for (std::size_t c = 0; c < cells.size(); ++c)
    s.cellTotals.push_back(s.cellTotals.back() + (c > 0 && cells[c] == cells[c - 1] ? 0 : profile[cells[c]]));
  const auto ranges = filledRanges(widths_, n, 0);
  const SweptValues values{profile, ranges, {cells, s.cellTotals, n}};
  PeakDetector detector(widths_, n, 0, 0);

  // A cell reaches the slopes of the positions up to one half width plus one
  // away, so beyond that every slope is zero and changes nothing.
  const std::uint64_t reach = widths_.lastWidth() / 2 + 1;
  std::size_t range = 0;
  for (std::size_t c = 0; c < cells.size() && range < ranges.size();) {
    const std::uint64_t first = cells[c] > reach ? cells[c] - reach : 0;
    std::uint64_t last = std::min(cells[c] + reach, n - 1);
    for (++c; c < cells.size() && cells[c] <= last + 1 + reach; ++c) last = std::min(cells[c] + reach, n - 1);

    const std::uint64_t low = first > reach ? first - reach : 0;
    const std::uint64_t high = std::min(last + reach, n - 1);
    std::int64_t total = low == 0 ? 0 : values.prefix.total(low - 1);
    s.prefixSums.resize(std::max<std::size_t>(s.prefixSums.size(), high - low + 1));
    for (std::uint64_t p = low; p <= high; ++p) {
      total += profile[p];
      s.prefixSums[p - low] = static_cast<double>(total);
    }
    const auto sum = [&](std::uint64_t p) { return s.prefixSums[std::min(p, n - 1) - low]; };

    for (std::uint64_t k = first; k <= last; ++k) {
      while (range < ranges.size() && ranges[range].last < k) ++range;
      if (range == ranges.size()) break;
      if (ranges[range].first > k) continue;
      detector.step(k, slopeAt(sum, k, ranges[range].half), values, sink);
    }
  }
}

namespace {

void flushCluster(std::span<const RawPeak<int, int>> cluster, std::uint64_t width, SumPeakFinder& finder,
                  CentroidPeakSink& sink) {
  const auto& front = cluster.front();
  const auto& back = cluster.back();
  if (cluster.size() == 1) {
    sink.addPeak(front.index, front.intensity, front.intensity);
    return;
  }
  if (std::int64_t{back.index} - front.index <= 1) {
    std::int64_t weighted = 0;
    std::int64_t total = 0;
    std::int32_t highest = front.intensity;
    for (const auto& peak : cluster) {
      weighted += std::int64_t{peak.index} * peak.intensity;
      total += peak.intensity;
      highest = std::max(highest, peak.intensity);
    }
    sink.addPeak(static_cast<double>(weighted) / static_cast<double>(total), highest, static_cast<double>(total));
    return;
  }
  const auto margin = static_cast<std::int64_t>(width) + 3;
  const std::int64_t start = front.index - margin;
  auto& profile = scratch().clusterProfile;
  profile.assign(static_cast<std::size_t>(std::int64_t{back.index} - front.index + 2 * margin), 0);
  for (const auto& peak : cluster) addSaturating(profile[static_cast<std::size_t>(peak.index - start)], peak.intensity);
  finder.findPeaks(profile, static_cast<std::int32_t>(start), sink);
}

}  // namespace

void SumPeakFinder::findPeaksSparse(std::vector<RawPeak<int, int>>& peaks, CentroidPeakSink sink) {
  if (peaks.empty()) return;
  rebuildTable(kSparseTableSize);
  WidthEntry entry = widths_.indexForIndex(static_cast<std::uint64_t>(peaks.front().index));
  peaks.push_back(kEndMarker);
  auto& cluster = scratch().cluster;
  cluster.clear();
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    const RawPeak<int, int> peak = peaks[k];
    const bool endMarker = k + 1 == peaks.size();
    if (!endMarker && static_cast<std::uint64_t>(peak.index) > entry.end)
      entry = widths_.indexForIndex(static_cast<std::uint64_t>(peak.index));
    if (!cluster.empty()) {
      // The end marker's gap is negative, which closes the last cluster.
      const std::int64_t gap = std::int64_t{peak.index} - cluster.back().index;
      if (gap < 0 || static_cast<std::uint64_t>(gap) > 3 * entry.width) {
        flushCluster(cluster, entry.width, *this, sink);
        cluster.clear();
      }
    }
    cluster.push_back(peak);
  }
  cluster.clear();
}

}  // namespace ovra::algorithm
