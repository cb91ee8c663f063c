#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "binary_fixture.h"
#include "kova-data-reader/detail/normalization_type.h"
#include "kova-data-reader/detail/scan_decoding_state.h"
#include "kova-data-reader/mox_frame_reader.h"
#include "kova-data-reader/mox_reader_cache.h"

namespace ovra::test {

struct TestFrameInfo {
  std::int64_t kovaId = 0;
  double accumulationTime = 0;
  double rampTime = 0;
};

// A frame-format reader over an in-memory binary file: the binary readers
// wired up the way the analysis reader wires them, with frames given here
// instead of by the analysis database.
class TestReader {
 public:
  TestReader(int compressionType, const Bytes& file, std::map<std::int64_t, TestFrameInfo> frames,
             std::uint32_t maxIndex = 1000000,
             io::kova::NormalizationType defaultType = io::kova::NormalizationType::None)
      : stream_(streamOf(file)), frames_(std::move(frames)), defaultType_(defaultType) {
    state_.compressionType = compressionType;
    state_.maxIndex = maxIndex;
  }

  io::kova::ScanDecodingState& scanDecoding() { return state_; }
  const TestFrameInfo& getFrameInfo(std::int64_t frameId) const { return frames_.at(frameId); }
  io::kova::NormalizationType getDefaultNormalizationType() const { return defaultType_; }

  std::pair<const unsigned char*, std::uint32_t> getScanBlob(std::int64_t frameId, std::uint32_t scan) {
    const std::int64_t kovaId = getFrameInfo(frameId).kovaId;
    if (!cache_.contains(kovaId, scan))
      cache_.fill(stream_, frameId, kovaId, scan, scan + 1, io::kova::SingleScanReadErrors{frameId, scan});
    return cache_.getScan(scan);
  }

  std::span<const unsigned char> getDecompressedScanData(std::int64_t frameId, std::uint32_t scan, std::uint32_t& begin,
                                                         std::uint32_t& end) {
    frameReader_.fill(stream_, frameId, getFrameInfo(frameId).kovaId);
    return frameReader_.get(scan, begin, end);
  }

  void hintWillReadScanRange(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd) {
    hints.emplace_back(scanBegin, scanEnd);
    if (scanEnd < scanBegin) throw std::invalid_argument("reversed range");
    if (state_.compressionType == 1)
      cache_.fill(stream_, frameId, getFrameInfo(frameId).kovaId, scanBegin, scanEnd,
                  io::kova::ScanRangeReadErrors{frameId});
  }

  std::vector<std::pair<std::uint32_t, std::uint32_t>> hints;

 private:
  std::istringstream stream_;
  std::map<std::int64_t, TestFrameInfo> frames_;
  io::kova::NormalizationType defaultType_;
  io::kova::ScanDecodingState state_;
  io::kova::MoxReaderCache cache_;
  io::kova::MoxFrameReader frameReader_;
};

// A per-scan LZF block at offset 0 whose scans are the given run-length
// streams, each LZF-compressed; an empty stream is an empty scan.
inline Bytes lzfBlock(const std::vector<std::vector<std::int32_t>>& scans) {
  std::vector<Bytes> blobs;
  for (const auto& values : scans) blobs.push_back(values.empty() ? Bytes{} : lzfCompress(toLe32(values)));
  return scanBlock(blobs);
}

// A per-frame zstd block at offset 0 whose scans are the given (delta,
// intensity) word lists.
inline Bytes zstdBlock(const std::vector<std::vector<std::uint32_t>>& scans) {
  std::vector<std::uint32_t> words;
  words.push_back(static_cast<std::uint32_t>(scans.size()));
  for (std::size_t s = 0; s + 1 < scans.size(); ++s) words.push_back(static_cast<std::uint32_t>(scans[s].size()));
  for (const auto& scan : scans) words.insert(words.end(), scan.begin(), scan.end());
  const Bytes compressed = zstdCompress(toPlanes(words));
  Bytes bytes;
  appendLe32(bytes, static_cast<std::uint32_t>(8 + compressed.size()));
  appendLe32(bytes, static_cast<std::uint32_t>(scans.size()));
  append(bytes, compressed);
  return bytes;
}

}  // namespace ovra::test
