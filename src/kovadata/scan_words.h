#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ovra::io::kova {

// A decoding sink that lays scans out as kova_read_scans_v2 returns them: one
// peak count per scan, then for each scan its indices followed by its
// intensities. The peaks go straight to their place: a scan's intensities
// start `atMost` words after its first index (the decoder's bound), and move
// down once the scan is done if fewer peaks came. Counts and peaks are kept
// apart, so that room is made only for scans that were really decoded.
//
// Both word arrays are the caller's and are reused: they only grow, so only
// the words that size() counts mean anything.
class ScanWords {
 public:
  ScanWords(std::vector<std::uint32_t>& counts, std::vector<std::uint32_t>& peaks) : counts_(counts), peaks_(peaks) {}

  // The scan's two runs are addressed by pointer, so that storing a peak
  // needs no look-up through the vector.
  void expectAtMost(std::size_t atMost) {
    bound_ = atMost;
    growTo(peaks_, end_ + 2 * atMost);
    indices_ = peaks_.data() + end_;
    intensities_ = indices_ + atMost;
  }

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    indices_[count_] = index;
    intensities_[count_] = intensity;
    ++count_;
  }

  void scanDone() {
    if (count_ < bound_) std::copy_n(intensities_, count_, indices_ + count_);
    growTo(counts_, scans_ + 1);
    counts_[scans_++] = static_cast<std::uint32_t>(count_);
    end_ += 2 * count_;
    count_ = 0;
    bound_ = 0;
  }

  std::size_t size() const { return scans_ + end_; }

  // Writes the size() words: the counts, then the peaks.
  void copyTo(std::uint32_t* out) const {
    std::memcpy(out, counts_.data(), scans_ * sizeof(std::uint32_t));
    // Until a frame with peaks has been read the peak words have no storage.
    if (end_ > 0) std::memcpy(out + scans_, peaks_.data(), end_ * sizeof(std::uint32_t));
  }

 private:
  static void growTo(std::vector<std::uint32_t>& words, std::size_t size) {
    if (words.size() < size) words.resize(size);
  }

  std::vector<std::uint32_t>& counts_;
  std::vector<std::uint32_t>& peaks_;
  std::size_t scans_ = 0;
  std::size_t end_ = 0;
  std::size_t bound_ = 0;
  std::size_t count_ = 0;
  std::uint32_t* indices_ = nullptr;
  std::uint32_t* intensities_ = nullptr;
};

}  // namespace ovra::io::kova
