#pragma once

#include <cstdint>
#include <vector>

namespace ovra::algorithm {

// One interval of TOF indices [begin, end] that shares an odd smoothing width.
struct WidthEntry {
  std::uint64_t begin;
  std::uint64_t end;
  std::uint64_t width;
};

// The smoothing width of every TOF index: the window grows with the distance
// from the index offset, following the requested resolving power. Index i gets
// the smallest odd width w with i <= floor(indexOffset + 2 * factor * resolution * w).
// Entries are contiguous from index 0, their widths odd, strictly increasing
// and at most kMaxWidth.
class variableWidth {
 public:
  static constexpr std::uint64_t kMaxWidth = 201;

  // Rebuilds the table so that it covers the indices 0 .. n - 1; n = 0 leaves
  // it empty.
  void setWidths(std::uint64_t n, double indexOffset, double resolution, double factor);

  // The entry that holds `index`; indices past the table map to its last entry.
  const WidthEntry& indexForIndex(std::uint64_t index) const;

  const std::vector<WidthEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::uint64_t lastWidth() const { return entries_.back().width; }

 private:
  std::vector<WidthEntry> entries_;
};

}  // namespace ovra::algorithm
