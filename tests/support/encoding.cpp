/*
 * Builds the byte streams of the two peak layouts and wraps the zstd and LZF calls that pack and
 * unpack them. For a whole frame, frameWords makes the table and delta pairs, bytePlanes regroups
 * their bytes, and compressZstd packs them. For a single scan, runLengthScan makes the stream that
 * compressLzf packs. Both encoders check the peak order first, and bad input or a library error
 * ends in an exception.
 */
#include "support/encoding.h"

#include <limits>
#include <stdexcept>

#include <lzf.h>
#include <zstd.h>

namespace kova_test {
namespace {

constexpr int kBitsPerByte = 8;
constexpr int kPlaneCount = 4;
// Largest magnitude a signed 32-bit skip can carry; it is also the upper limit for intensities in
// the same stream.
constexpr std::uint32_t kLargestSkip = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

void appendSigned(Bytes& out, std::int32_t value) { appendLittleEndian32(out, static_cast<std::uint32_t>(value)); }

// Equal indices are refused too. Without this check the unsigned subtractions in the encoders
// would wrap to huge gaps.
void checkIncreasing(const Scan& scan) {
  for (std::size_t i = 1; i < scan.size(); ++i)
    if (scan[i].index <= scan[i - 1].index) throw std::invalid_argument("Scan indices must increase strictly.");
}

}  // namespace

void appendLittleEndian32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (kBitsPerByte * i)));
}

void appendLittleEndian64(Bytes& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (kBitsPerByte * i)));
}

// Overwrites bytes that are already there; at() throws if the buffer ends before position + 4.
void storeLittleEndian32(Bytes& out, std::size_t position, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.at(position + i) = static_cast<std::uint8_t>(value >> (kBitsPerByte * i));
}

Bytes runLengthScan(const Scan& scan) {
  checkIncreasing(scan);
  Bytes out;
  std::uint32_t bin = 0;
  for (const Peak& peak : scan) {
    if (peak.intensity > kLargestSkip) throw std::invalid_argument("Intensity does not fit the run-length stream.");
    // bin is the next bin not yet covered, so neighbouring peaks give a gap of 0 and no skip. A
    // gap above the limit is split: 3000000000 becomes -2147483647 and -852516353.
    for (std::uint32_t gap = peak.index - bin; gap > 0;) {
      const std::uint32_t skip = gap < kLargestSkip ? gap : kLargestSkip;
      appendSigned(out, -static_cast<std::int32_t>(skip));
      gap -= skip;
    }
    appendSigned(out, static_cast<std::int32_t>(peak.intensity));
    bin = peak.index + 1;
  }
  return out;
}

std::vector<std::uint32_t> frameWords(std::span<const Scan> scans) {
  std::vector<std::uint32_t> words;
  if (scans.empty()) return words;
  words.push_back(static_cast<std::uint32_t>(scans.size()));
  // The last scan's length is left out, as it follows from the total. The table thus has as many
  // words as there are scans, and word 0 is both that count and the position of the first scan.
  for (std::size_t s = 0; s + 1 < scans.size(); ++s) words.push_back(static_cast<std::uint32_t>(2 * scans[s].size()));
  for (const Scan& scan : scans) {
    checkIncreasing(scan);
    // The maximum acts as -1 in unsigned arithmetic: index 4 gives 4 - (2^32 - 1) = 5 after
    // wrapping.
    std::uint32_t previous = std::numeric_limits<std::uint32_t>::max();  // so that the first delta is index + 1
    for (const Peak& peak : scan) {
      words.push_back(peak.index - previous);
      words.push_back(peak.intensity);
      previous = peak.index;
    }
  }
  return words;
}

Bytes bytePlanes(std::span<const std::uint32_t> words) {
  const std::size_t n = words.size();
  Bytes out(kPlaneCount * n);
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < kPlaneCount; ++k) out[k * n + i] = static_cast<std::uint8_t>(words[i] >> (kBitsPerByte * k));
  return out;
}

Bytes compressZstd(std::span<const std::uint8_t> data, int level) {
  Bytes out(ZSTD_compressBound(data.size()));
  const std::size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), level);
  if (ZSTD_isError(size)) throw std::runtime_error(ZSTD_getErrorName(size));
  out.resize(size);
  return out;
}

Bytes compressLzf(std::span<const std::uint8_t> data) {
  // lzf_compress reports failure as 0, so empty input is answered before the call.
  if (data.empty()) return {};
  // Incompressible input grows by one control byte per 32 literals.
  Bytes out(data.size() + data.size() / 16 + 64);
  const unsigned size =
      lzf_compress(data.data(), static_cast<unsigned>(data.size()), out.data(), static_cast<unsigned>(out.size()));
  if (size == 0) throw std::runtime_error("LZF compression failed.");
  out.resize(size);
  return out;
}

Bytes decompressZstd(std::span<const std::uint8_t> data) {
  const unsigned long long size = ZSTD_getFrameContentSize(data.data(), data.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN)
    throw std::runtime_error("No zstd content size.");
  Bytes out(size);
  const std::size_t got = ZSTD_decompress(out.data(), out.size(), data.data(), data.size());
  if (ZSTD_isError(got)) throw std::runtime_error(ZSTD_getErrorName(got));
  out.resize(got);
  return out;
}

Bytes decompressLzf(std::span<const std::uint8_t> data, std::size_t expectedSize) {
  Bytes out(expectedSize);
  const unsigned size =
      lzf_decompress(data.data(), static_cast<unsigned>(data.size()), out.data(), static_cast<unsigned>(out.size()));
  // liblzf returns 0 on error, so for a nonzero expectedSize this one comparison covers both
  // errors and short output.
  if (size != expectedSize) throw std::runtime_error("LZF decompression gave an unexpected size.");
  return out;
}

}  // namespace kova_test
