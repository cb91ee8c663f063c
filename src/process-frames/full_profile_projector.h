#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/diagnostics/throw.h"
#include "process-frames/data_frame.h"
#include "process-frames/saturating_sum.h"

namespace ovra::algorithm {

// A dense profile: one summed intensity per TOF index from `offset` on.
//
// The storage only grows, and the projector remembers which cells it has
// touched, so that a sweep can visit just the non-zero cells and clear()
// can ready it for the next spectrum without rewriting the whole profile.
template <class T>
class FullProfileProjector {
 public:
  // Sizes the profile to `length` cells: a longer one keeps its cells and
  // gains zero cells, a shorter one is cut.
  void setParameters(std::uint64_t offset, std::uint64_t length) {
    if (fixedCapacity && length > *fixedCapacity)
      OVRA_THROW(std::invalid_argument("Fixed capacity (" + std::to_string(*fixedCapacity) + ") exceeded."));
    // Cells past the length stay zero, so that growing again brings zeros.
    if (length < length_) std::fill(cells_.begin() + length, cells_.begin() + length_, T{0});
    if (cells_.size() < length) cells_.resize(length);
    offset_ = offset;
    length_ = length;
  }

  // Adds every peak of every scan; peaks outside the profile are ignored.
  template <class I>
  void accumulate(const DataFrame<I, T>& frame) {
    for (std::uint64_t scan = 0; scan < frame.getScanCount(); ++scan) {
      const I* index = frame.indicesBegin(scan);
      const T* intensity = frame.intensitiesBegin(scan);
      for (; index != frame.indicesEnd(scan); ++index, ++intensity) {
        const std::uint64_t cell = static_cast<std::uint64_t>(static_cast<std::int64_t>(*index)) - offset_;
        if (cell >= length_) continue;
        if (cells_[cell] == 0) touched_.push_back(cell);
        addSaturating(cells_[cell], *intensity);
      }
    }
  }

  std::span<const T> profile() const { return std::span<const T>(cells_).first(length_); }
  std::uint64_t offset() const { return offset_; }
  std::uint64_t length() const { return length_; }

  // The cells that are not zero, ascending.
  std::span<const std::uint64_t> nonZeroCells() {
    std::sort(touched_.begin(), touched_.end());
    touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    std::erase_if(touched_, [&](std::uint64_t cell) { return cell >= length_ || cells_[cell] == 0; });
    return touched_;
  }

  // Empties the profile, keeping its storage.
  void clear() {
    for (const std::uint64_t cell : touched_)
      if (cell < cells_.size()) cells_[cell] = 0;
    touched_.clear();
    offset_ = 0;
    length_ = 0;
  }

  std::optional<std::uint64_t> fixedCapacity;

 private:
  std::uint64_t offset_ = 0;
  std::uint64_t length_ = 0;
  std::vector<T> cells_;
  std::vector<std::uint64_t> touched_;
};

}  // namespace ovra::algorithm
