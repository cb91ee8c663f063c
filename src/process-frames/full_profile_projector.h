#pragma once

#include <algorithm>
#include <bit>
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
// The storage only grows, and the projector marks the cells it has touched,
// so that a sweep can visit just the non-zero cells and clear() can ready it
// for the next spectrum without rewriting the whole profile. The marks are
// bits, one a cell, with one more bit for each word of them that holds any:
// they give the cells in ascending order, with no sort, at a cost that
// follows the touched cells.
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
    if (cells_.size() < length) {
      cells_.resize(length);
      touched_.resize(wordsFor(length));
      touchedWords_.resize(wordsFor(touched_.size()));
    }
    offset_ = offset;
    length_ = length;
  }

  // Adds every peak of every scan; peaks outside the profile are ignored.
  template <class I>
  void accumulate(const DataFrame<I, T>& frame) {
    for (std::uint64_t scan = 0; scan < frame.getScanCount(); ++scan)
      accumulate(std::span<const I>(frame.indicesBegin(scan), frame.indicesEnd(scan)),
                 std::span<const T>(frame.intensitiesBegin(scan), frame.intensitiesEnd(scan)));
  }

  // Adds the peaks of two parallel arrays, in order; peaks outside the profile
  // are ignored.
  template <class I>
  void accumulate(std::span<const I> indices, std::span<const T> intensities) {
    for (std::size_t k = 0; k < indices.size(); ++k) {
      const std::uint64_t cell = static_cast<std::uint64_t>(static_cast<std::int64_t>(indices[k])) - offset_;
      if (cell >= length_) continue;
      mark(cell);
      addSaturating(cells_[cell], intensities[k]);
    }
  }

  std::span<const T> profile() const { return std::span<const T>(cells_).first(length_); }
  std::uint64_t offset() const { return offset_; }
  std::uint64_t length() const { return length_; }

  // The cells that are not zero, ascending.
  std::span<const std::uint64_t> nonZeroCells() {
    nonZero_.clear();
    forEachTouched([&](std::uint64_t cell) {
      if (cell < length_ && cells_[cell] != 0) nonZero_.push_back(cell);
    });
    return nonZero_;
  }

  // Empties the profile, keeping its storage.
  void clear() {
    forEachTouched([&](std::uint64_t cell) { cells_[cell] = 0; });
    forEachTouchedWord([&](std::uint64_t word) { touched_[word] = 0; });
    std::fill(touchedWords_.begin(), touchedWords_.end(), 0);
    offset_ = 0;
    length_ = 0;
  }

  std::optional<std::uint64_t> fixedCapacity;

 private:
  static constexpr std::uint64_t kBitsPerWord = 64;

  static std::size_t wordsFor(std::uint64_t bits) { return (bits + kBitsPerWord - 1) / kBitsPerWord; }

  void mark(std::uint64_t cell) {
    const std::uint64_t word = cell / kBitsPerWord;
    touched_[word] |= std::uint64_t{1} << (cell % kBitsPerWord);
    touchedWords_[word / kBitsPerWord] |= std::uint64_t{1} << (word % kBitsPerWord);
  }

  // Calls visit(first + k), ascending, for every bit k that is set in `bits`.
  template <class Visit>
  static void forEachBit(std::uint64_t bits, std::uint64_t first, Visit visit) {
    for (; bits != 0; bits &= bits - 1) visit(first + static_cast<std::uint64_t>(std::countr_zero(bits)));
  }

  // Calls visit(word), ascending, for every word of touched_ that is not zero.
  template <class Visit>
  void forEachTouchedWord(Visit visit) const {
    for (std::size_t w = 0; w < touchedWords_.size(); ++w) forEachBit(touchedWords_[w], w * kBitsPerWord, visit);
  }

  // Calls visit(cell), ascending, for every touched cell.
  template <class Visit>
  void forEachTouched(Visit visit) const {
    forEachTouchedWord([&](std::uint64_t word) { forEachBit(touched_[word], word * kBitsPerWord, visit); });
  }

  std::uint64_t offset_ = 0;
  std::uint64_t length_ = 0;
  std::vector<T> cells_;
  std::vector<std::uint64_t> touched_;       // a bit for each cell that a peak was added to
  std::vector<std::uint64_t> touchedWords_;  // a bit for each word of touched_ that is not zero
  std::vector<std::uint64_t> nonZero_;
};

}  // namespace ovra::algorithm
