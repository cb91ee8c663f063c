#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kova-spectra-reader/stripe_accumulator.h"
#include "kova-spectra-reader/sum_stripes.h"
#include "process-frames/test_frames.h"

namespace kova_spectra_test {

using ovra::io::algorithms::DecodedScans;
using Scans = ovra::algorithm::testing::Scans<std::int32_t, std::int32_t>;

// Frames by id, every scan of each, decoded on demand like a reader would.
class FakeFrames {
 public:
  void set(std::int64_t frameId, Scans scans) { frames_[frameId] = std::move(scans); }

  ovra::io::algorithms::ScanRangeDecoder decoder() {
    return [this](std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, DecodedScans& out) {
      ++decodes;
      const Scans& all = frames_.at(frameId);
      ovra::algorithm::testing::store(out, Scans(all.begin() + scanBegin, all.begin() + scanEnd));
    };
  }

  // The plain sum of the scans [scanBegin, scanEnd) over the frames, over
  // `length` cells.
  std::vector<std::int32_t> bruteForceSum(const std::vector<std::int64_t>& frameIds, std::uint32_t scanBegin,
                                          std::uint32_t scanEnd, std::size_t length) const {
    std::vector<std::int64_t> sums(length, 0);
    for (const std::int64_t frameId : frameIds)
      for (std::uint32_t scan = scanBegin; scan < scanEnd; ++scan)
        for (const auto& [index, intensity] : frames_.at(frameId)[scan])
          sums.at(static_cast<std::size_t>(index)) += intensity;
    return std::vector<std::int32_t>(sums.begin(), sums.end());
  }

  int decodes = 0;

 private:
  std::map<std::int64_t, Scans> frames_;
};

}  // namespace kova_spectra_test
