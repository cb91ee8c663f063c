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
// exactly as the dense path holds them. Those around the stretch being swept
// are kept at hand; others are looked up among the cells.
class SweptPrefixSums {
 public:
  SweptPrefixSums(std::span<const std::int32_t> profile, std::span<const std::uint64_t> cells,
                  std::span<const std::int64_t> totals, std::vector<double>& window)
      : profile_(profile), cells_(cells), totals_(totals), window_(window) {}

  // Readies the sums of positions low .. high.
  void hold(std::uint64_t low, std::uint64_t high) {
    std::int64_t total = low == 0 ? 0 : totalAt(low - 1);
    if (window_.size() < high - low + 1) window_.resize(high - low + 1);
    for (std::uint64_t p = low; p <= high; ++p) {
      total += profile_[p];
      window_[p - low] = static_cast<double>(total);
    }
    low_ = low;
    high_ = high;
  }

  // Past the end the profile counts as zero.
  double operator()(std::uint64_t p) const {
    const std::uint64_t q = std::min<std::uint64_t>(p, profile_.size() - 1);
    if (q >= low_ && q <= high_) return window_[q - low_];
    return static_cast<double>(totalAt(q));
  }

 private:
  std::int64_t totalAt(std::uint64_t q) const {
    const auto upTo = std::upper_bound(cells_.begin(), cells_.end(), q);
    return totals_[static_cast<std::size_t>(upTo - cells_.begin())];
  }

  std::span<const std::int32_t> profile_;
  std::span<const std::uint64_t> cells_;
  std::span<const std::int64_t> totals_;  // totals_[j]: the sum of the first j cells
  std::vector<double>& window_;
  std::uint64_t low_ = 1;
  std::uint64_t high_ = 0;
};

// Prefix sums near a cell that no window shares with another cell: between
// its neighbours they take two values, and beyond them they are looked up.
class IsolatedCellSums {
 public:
  IsolatedCellSums(const SweptPrefixSums& sums, std::span<const std::uint64_t> cells,
                   std::span<const std::int64_t> totals, std::size_t cell, std::uint64_t n)
      : sums_(sums),
        cell_(cells[cell]),
        // A neighbour listed at the cell itself leaves no stretch to shortcut.
        low_(cell > 0 ? cells[cell - 1] : 0),
        end_(cell + 1 < cells.size() ? cells[cell + 1] : n),
        before_(static_cast<double>(totals[cell])),
        from_(static_cast<double>(totals[cell + 1])) {}

  double operator()(std::uint64_t p) const {
    if (p >= low_ && p < cell_) return before_;
    if (p >= cell_ && p < end_) return from_;
    return sums_(p);
  }

 private:
  const SweptPrefixSums& sums_;
  std::uint64_t cell_;
  std::uint64_t low_;
  std::uint64_t end_;
  double before_;
  double from_;
};

// Profile values and window sums at any position, for the peaks found by the
// sweep: a flat top can put a peak far from the stretch that completes it.
template <class PrefixSums>
struct SweptValues {
  std::span<const std::int32_t> profile;
  std::span<const FilledRange> ranges;
  const PrefixSums& prefix;

  std::int32_t height(std::uint64_t p) const { return profile[p]; }
  double area(std::uint64_t p) const {
    const auto range = std::lower_bound(ranges.begin(), ranges.end(), p,
                                        [](const FilledRange& r, std::uint64_t value) { return r.last < value; });
    if (range == ranges.end() || range->first > p) return 0;
    return windowSumAt(prefix, p, range->half);
  }
};

// How far the slopes of a cell reach. The slope at position k takes the cells
// k - h .. k + h + 1, h being the half width at k. Widths grow with the index,
// so a cell reaches further up than its own width says where a wider entry
// lies ahead. Cells are asked about in ascending order.
class CellReach {
 public:
  explicit CellReach(const variableWidth& widths) : entries_(widths.entries()), widestHalf_(widths.lastWidth() / 2) {}

  // No position below c - h(c) - 1 takes cell c: none has a wider window.
  std::uint64_t first(std::uint64_t c) {
    const std::uint64_t h = entries_[entryIndexOf(c)].width / 2;
    return c > h + 1 ? c - h - 1 : 0;
  }

  // The last position whose window takes cell c. Every entry that begins
  // within the widest half width of c may reach back to it.
  std::uint64_t last(std::uint64_t c) {
    std::uint64_t last = c;
    for (std::size_t e = entryIndexOf(c); e < entries_.size() && entries_[e].begin <= c + widestHalf_; ++e) {
      const std::uint64_t reached = c + entries_[e].width / 2;
      if (entries_[e].begin <= reached) last = std::max(last, std::min(reached, entries_[e].end));
    }
    return last;
  }

 private:
  std::size_t entryIndexOf(std::uint64_t p) {
    while (at_ + 1 < entries_.size() && entries_[at_].end < p) ++at_;
    return at_;
  }

  const std::vector<WidthEntry>& entries_;
  std::uint64_t widestHalf_;
  std::size_t at_ = 0;
};

// Finds the filled range of each position, positions being asked about in
// ascending order.
class RangeCursor {
 public:
  explicit RangeCursor(std::span<const FilledRange> ranges) : ranges_(ranges) {}

  // The range that holds position k, or null.
  const FilledRange* find(std::uint64_t k) {
    while (at_ < ranges_.size() && ranges_[at_].last < k) ++at_;
    if (done() || ranges_[at_].first > k) return nullptr;
    return &ranges_[at_];
  }
  // No range holds this position or any later one.
  bool done() const { return at_ == ranges_.size(); }

 private:
  std::span<const FilledRange> ranges_;
  std::size_t at_ = 0;
};

// Sweeps a stretch that holds a single positive cell c and no other non-zero
// cell within reach of its windows, stepping two positions instead of all of
// them. The slope at k compares the h + 1 cells right of k with the h + 1
// cells ending at k, so with c alone it is positive where c lies right of k
// (k < c), negative where it lies left (k >= c) and zero elsewhere. The
// detector finds a peak at a negative slope that follows a positive one and
// uses only that pair: here the last positive, c - 1, and the first negative,
// c, when both positions are filled. The positives before c - 1 are
// overwritten by it before any use, and the negatives after c, coming after
// the crossing, set only the negative side, which the next crossing sets anew.
// Returns false, stepping nothing and leaving `ranges` as it was, when the
// shortcut does not hold.
template <class Values>
bool stepIsolatedCell(std::uint64_t c, std::int32_t value, const IsolatedCellSums& sums, RangeCursor& ranges,
                      const Values& values, PeakDetector& detector, CentroidPeakSink& sink) {
  if (value <= 0 || c == 0) return false;
  RangeCursor probe = ranges;
  const FilledRange* before = probe.find(c - 1);
  if (before == nullptr) return false;
  const std::uint64_t beforeHalf = before->half;
  const FilledRange* at = probe.find(c);
  if (at == nullptr) return false;
  ranges = probe;
  detector.step(c - 1, slopeAt(sums, c - 1, beforeHalf), values, sink);
  detector.step(c, slopeAt(sums, c, at->half), values, sink);
  return true;
}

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
  SweptPrefixSums sums(profile, cells, s.cellTotals, s.prefixSums);
  const SweptValues<SweptPrefixSums> values{profile, ranges, sums};
  PeakDetector detector(widths_, n, 0, 0);

  CellReach reach(widths_);
  RangeCursor cursor(ranges);
  for (std::size_t c = 0; c < cells.size() && !cursor.done();) {
    const std::size_t stretchCell = c;
    const std::uint64_t first = reach.first(cells[c]);
    std::uint64_t last = std::min(reach.last(cells[c]), n - 1);
    for (++c; c < cells.size() && reach.first(cells[c]) <= last + 1; ++c)
      last = std::max(last, std::min(reach.last(cells[c]), n - 1));
    if (c == stretchCell + 1) {
      const IsolatedCellSums cellSums(sums, cells, s.cellTotals, stretchCell, n);
      const SweptValues<IsolatedCellSums> cellValues{profile, ranges, cellSums};
      if (stepIsolatedCell(cells[stretchCell], profile[cells[stretchCell]], cellSums, cursor, cellValues, detector,
                           sink))
        continue;
    }
    // The slopes of the stretch and the window sums of peaks near it.
    const std::uint64_t margin = widths_.indexForIndex(last).width / 2 + 3;
    sums.hold(first > margin ? first - margin : 0, std::min(last + margin, n - 1));

    for (std::uint64_t k = first; k <= last; ++k) {
      const FilledRange* range = cursor.find(k);
      if (range != nullptr)
        detector.step(k, slopeAt(sums, k, range->half), values, sink);
      else if (cursor.done())
        break;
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
