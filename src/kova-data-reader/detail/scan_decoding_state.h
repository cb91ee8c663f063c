#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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
};

}  // namespace ovra::io::kova
