#pragma once

#include <cstdint>

namespace kova_bench {

// The resident memory of this process now.
std::uint64_t residentBytes();

// How far the resident memory of this process rises above where it stood at
// construction: the peak from then on, less the start. The heap is trimmed
// first, so that memory freed by earlier work does not hide new growth.
class ResidentGrowth {
 public:
  ResidentGrowth();
  std::uint64_t peakBytes() const;

 private:
  std::uint64_t start_;
};

}  // namespace kova_bench
