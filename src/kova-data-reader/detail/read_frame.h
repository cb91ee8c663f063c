#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/numeric/conversion/cast.hpp>

#include "kova-data-reader/detail/decode_scan_range.h"
#include "process-frames/data_frame.h"

namespace ovra::io::kova {

namespace detail {

// Appends each scan's kept peaks to a DataFrame as that scan's slot. The
// decoder announces a bound on each scan's peaks first, so room is made in the
// frame then and the peaks go straight to their place, without a capacity
// test per peak or a second copy.
template <class Frame, class Keep>
class FrameCollector {
 public:
  using Index = typename Frame::Index;
  using Intensity = typename Frame::Intensity;

  FrameCollector(Frame& frame, Keep keep) : frame_(frame), keep_(keep) {}

  void expectAtMost(std::size_t atMost) {
    const std::uint64_t start = scanStart();
    frame_.tryEnsureAllocation(frame_.scanCount + 1, start + count_ + atMost);
    indices_ = frame_.indices.data() + start;
    intensities_ = frame_.intensities.data() + start;
  }

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    if (!keep_(index, intensity)) return;
    indices_[count_] = static_cast<Index>(index);
    intensities_[count_] = static_cast<Intensity>(intensity);
    ++count_;
  }

  void scanDone() {
    const std::uint64_t end = scanStart() + count_;
    frame_.tryEnsureAllocation(frame_.scanCount + 1, end);
    frame_.scanOffsets[frame_.scanCount + 1] = end;
    ++frame_.scanCount;
    count_ = 0;
  }

 private:
  std::uint64_t scanStart() const { return frame_.scanOffsets[frame_.scanCount]; }

  Frame& frame_;
  Keep keep_;
  Index* indices_ = nullptr;
  Intensity* intensities_ = nullptr;
  std::size_t count_ = 0;
};

template <class Reader, class Frame, class Keep>
void collectFrame(Reader& reader, std::int64_t frameId, Frame& frame, std::uint32_t scanBegin, std::uint32_t scanEnd,
                  Keep keep, NormalizationType normalization = NormalizationType::Default) {
  frame.scanCount = 0;
  FrameCollector<Frame, Keep> collector(frame, keep);
  decodeScanRange(
      reader, frameId, scanBegin, scanEnd, collector, [&](std::uint32_t) { collector.scanDone(); }, normalization);
}

// An object rather than a function, so that the test is inlined away instead
// of being called through a pointer for every peak.
struct KeepEveryPeak {
  bool operator()(std::uint32_t, std::uint32_t) const { return true; }
};

}  // namespace detail

// The chromatogram form: every peak of the scans [scanBegin, scanEnd), which
// must lie in 32 bits, normalised with the analysis default.
template <class Reader>
void readFrame(Reader& reader, std::int64_t frameId, algorithm::DataFrame<std::uint32_t, std::uint32_t>& frame,
               std::int64_t scanBegin, std::int64_t scanEnd) {
  const auto end = boost::numeric_cast<std::uint32_t>(scanEnd);
  const auto begin = boost::numeric_cast<std::uint32_t>(scanBegin);
  detail::collectFrame(reader, frameId, frame, begin, end, detail::KeepEveryPeak{});
}

// The scan-reading form: every peak of the scans [scanBegin, scanEnd),
// normalised as `normalization` asks.
template <class Reader>
void readFrame(Reader& reader, std::int64_t frameId, algorithm::DataFrame<std::uint32_t, std::uint32_t>& frame,
               std::uint32_t scanBegin, std::uint32_t scanEnd, NormalizationType normalization) {
  detail::collectFrame(reader, frameId, frame, scanBegin, scanEnd, detail::KeepEveryPeak{}, normalization);
}

// The spectra form: peaks whose normalised intensity is not 0.
template <class Reader>
void readFrame(Reader& reader, std::int64_t frameId, algorithm::DataFrame<std::int32_t, std::int32_t>& frame,
               std::uint32_t scanBegin, std::uint32_t scanEnd) {
  detail::collectFrame(reader, frameId, frame, scanBegin, scanEnd,
                       [](std::uint32_t, std::uint32_t intensity) { return intensity != 0; });
}

// The projection form: peaks whose index lies in [lo, hi].
template <class Reader>
void readFrame(Reader& reader, std::int64_t frameId, algorithm::DataFrame<double, float>& frame,
               std::uint32_t scanBegin, std::uint32_t scanEnd, double lo, double hi) {
  detail::collectFrame(reader, frameId, frame, scanBegin, scanEnd, [lo, hi](std::uint32_t index, std::uint32_t) {
    const auto position = static_cast<double>(index);
    return lo <= position && position <= hi;
  });
}

}  // namespace ovra::io::kova
