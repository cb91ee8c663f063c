#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace ovra::io::kova {

// The part of a frame-format reader that scan decoding reads and writes.
struct ScanDecodingState {
  static constexpr std::size_t kInitialLzfBufferSize = 1000;
  // The LZF output of one scan: 1,048,576 run-length values at most.
  static constexpr std::uint64_t kMaxLzfBufferSize = 0x400000;

  int compressionType = 0;            // PerScanLzf or PerFrameZstd
  std::uint32_t maxIndex = 0;         // bins at or beyond it are dropped on the LZF path
  std::atomic_flag binWarningIssued;  // set by the first dropped bin
  std::vector<unsigned char> lzfBuffer = std::vector<unsigned char>(kInitialLzfBufferSize);

  // Where a scan's peaks wait while a DataFrame makes room for them, one pair
  // of arrays for each kind of frame. Like the LZF buffer they only grow, so
  // that reading stops allocating once the largest scan has been seen.
  template <class Index, class Intensity>
  struct PeakRoom {
    std::vector<Index> indices;
    std::vector<Intensity> intensities;
  };
  template <class Index, class Intensity>
  PeakRoom<Index, Intensity>& peakRoom() {
    return std::get<PeakRoom<Index, Intensity>>(peakRooms_);
  }

 private:
  std::tuple<PeakRoom<std::uint32_t, std::uint32_t>, PeakRoom<std::int32_t, std::int32_t>, PeakRoom<double, float>>
      peakRooms_;
};

}  // namespace ovra::io::kova
