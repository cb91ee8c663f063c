#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/platform/little_endian.h"
#include "kova-data-reader/byte_planes.h"
#include "kova-data-reader/detail/dropped_bin_warning.h"
#include "kova-data-reader/detail/lzf_decompression.h"
#include "kova-data-reader/detail/normalizers.h"

namespace ovra::io::kova {

namespace decoding {

// Run-length values of one scan, little-endian int32: -k skips k bins, v >= 0
// is the intensity of the current bin, which then advances. Peaks at or beyond
// `numBins` are dropped; the first drop sets `binWarningFlag` and warns once
// (on every drop without a flag).
template <class Sink>
void decodeScanRle(std::span<const unsigned char> values, std::optional<std::uint32_t> numBins,
                   std::atomic_flag* binWarningFlag, Sink& sink) {
  // Without a limit no 32-bit bin can reach 2^32.
  const std::uint64_t limit = numBins ? std::uint64_t{*numBins} : std::uint64_t{1} << 32;
  const auto valueAt = [&](std::size_t i) { return platform::loadLittleEndian<std::int32_t>(values.data() + 4 * i); };
  std::uint32_t bin = 0;
  const std::size_t count = values.size() / 4;
  std::size_t i = 0;
  // Up to the first dropped peak, which is rare, the loop holds no call, so
  // that the compiler can keep the sink's state in registers.
  for (; i < count; ++i) {
    const auto v = valueAt(i);
    if (v < 0)
      bin -= static_cast<std::uint32_t>(v);
    else if (bin < limit)
      sink(bin++, static_cast<std::uint32_t>(v));
    else
      break;
  }
  for (; i < count; ++i) {
    const auto v = valueAt(i);
    if (v < 0) {
      bin -= static_cast<std::uint32_t>(v);
      continue;
    }
    if (bin < limit)
      sink(bin, static_cast<std::uint32_t>(v));
    else if (!binWarningFlag || !binWarningFlag->test_and_set())
      warnDroppedBin(bin, limit);
    ++bin;
  }
}

// Pairs (index delta, intensity) of the words [begin, end) of a decompressed
// frame in byte planes. The index of a pair is the running sum of deltas - 1.
template <class Sink>
void decodeRLE2(std::int64_t frameId, std::uint32_t scan, std::span<const unsigned char> frame, std::uint32_t begin,
                std::uint32_t end, Sink& sink) {
  if ((end - begin) % 2 != 0)
    OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "number of decompressed entries not an even number."));
  const BytePlanes words(frame);
  if (begin > end || end > words.wordCount())
    OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "Scan words lie outside the frame data."));
  detail::expectPeaks(sink, (end - begin) / 2);
  // The planes are unpacked a cache-sized chunk at a time, which is cheaper
  // than gathering the four bytes of every word one by one. A chunk holds
  // whole pairs, since the scan does.
  constexpr std::size_t kChunkWords = 1024;
  std::array<std::uint32_t, kChunkWords> chunk;
  std::uint32_t sum = 0;
  for (std::size_t first = begin; first < end; first += kChunkWords) {
    const std::size_t count = std::min<std::size_t>(kChunkWords, end - first);
    words.unpack(first, count, chunk.data());
    for (std::size_t k = 0; k < count; k += 2) {
      sum += chunk[k];
      sink(sum - 1, chunk[k + 1]);
    }
  }
}

}  // namespace decoding

// Decompresses one LZF scan blob into `lzfBuffer`, growing it (doubling plus
// one) up to `maxBufferSize`, and delivers its peaks. Decompression and its
// checks finish before the first peak is delivered.
template <class Sink>
void decompressLzfScan(const unsigned char* data, std::int32_t size, Sink& sink, std::vector<unsigned char>& lzfBuffer,
                       std::uint64_t maxBufferSize, std::optional<std::uint32_t> numBins,
                       std::atomic_flag* binWarningFlag, std::int64_t frameId, std::uint32_t scan) {
  if (size == 0) return;
  // Widened with its sign: a negative size is refused as too long.
  const auto inputLength = static_cast<std::uint64_t>(std::int64_t{size});
  std::uint64_t written = 0;
  while (true) {
    try {
      written = lzf::decompressLzf(data, inputLength, lzfBuffer.data(), lzfBuffer.size());
    } catch (const lzf::InvalidInputStream&) {
      OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "Corrupt LZF input stream."));
    }
    if (written > 0) break;
    if (lzfBuffer.size() == maxBufferSize)
      OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "Maximum decompression-buffer size exceeded."));
    lzfBuffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBufferSize, 2 * lzfBuffer.size() + 1)));
  }
  if (written % 4 != 0)
    OVRA_THROW_LOCATED(CorruptScanDataError(frameId, scan, "LZF-decompressed size not a multiple of 4."));
  detail::expectPeaks(sink, written / 4);
  decoding::decodeScanRle(std::span<const unsigned char>(lzfBuffer.data(), written), numBins, binWarningFlag, sink);
}

}  // namespace ovra::io::kova
