#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "support/sqlite_file.h"

namespace kova_test {

// One stored peak of a scan: time-of-flight index and intensity.
struct Peak {
  std::uint32_t index = 0;
  std::uint32_t intensity = 0;
  bool operator==(const Peak&) const = default;
};
using Scan = std::vector<Peak>;

void appendLittleEndian32(Bytes& out, std::uint32_t value);
void appendLittleEndian64(Bytes& out, std::uint64_t value);
void storeLittleEndian32(Bytes& out, std::size_t position, std::uint32_t value);

// The per-scan stream of the LZF layout: signed 32-bit values, a negative
// value -k skipping k bins, any other value the intensity of the current bin.
// Peaks must have strictly increasing indices and intensities below 2^31.
Bytes runLengthScan(const Scan& scan);

// The decompressed form of a per-frame block: a scan table (word 0 the start
// of the first scan, word s the length of scan s - 1) followed by the scans as
// pairs (index delta, intensity), the first delta being index + 1.
std::vector<std::uint32_t> frameWords(std::span<const Scan> scans);

// Words stored as four byte planes: all low bytes, then all second bytes, ...
Bytes bytePlanes(std::span<const std::uint32_t> words);

Bytes compressZstd(std::span<const std::uint8_t> data, int level);
Bytes compressLzf(std::span<const std::uint8_t> data);

// The reverse operations, for checking what was written.
Bytes decompressZstd(std::span<const std::uint8_t> data);
Bytes decompressLzf(std::span<const std::uint8_t> data, std::size_t expectedSize);

}  // namespace kova_test
