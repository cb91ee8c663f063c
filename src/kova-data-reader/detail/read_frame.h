#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <boost/numeric/conversion/cast.hpp>

#include "kova-data-reader/detail/decode_scan_range.h"
#include "kova-data-reader/detail/scan_decoding_state.h"
#include "process-frames/data_frame.h"

namespace ovra::io::kova {

namespace detail {

// Appends each scan's kept peaks to a DataFrame as that scan's slot, asking
// the frame for room only once the scan is complete, and then for exactly the
// peaks kept. The decoder announces a bound on a scan's peaks before they
// arrive: when the frame's arrays already reach that far (the usual case for
// a frame reused from frame to frame), the peaks are written straight into
// place; otherwise they wait in the reader's room for a scan's peaks and are
// copied in after the frame has made room. Either way no peak costs a
// capacity test, and a reused frame stops allocating once the largest frame
// and the largest scan have been read.
template <class Frame, class Keep>
class FrameCollector {
 public:
  using Index = typename Frame::Index;
  using Intensity = typename Frame::Intensity;
  using Room = ScanDecodingState::PeakRoom<Index, Intensity>;

  FrameCollector(Frame& frame, Keep keep, Room& room) : frame_(frame), keep_(keep), room_(room) {}

  void expectAtMost(std::size_t atMost) {
    const std::uint64_t start = scanStart();
    if (start + atMost <= frame_.indices.size()) {
      spilled_ = false;
      indices_ = frame_.indices.data() + start;
      intensities_ = frame_.intensities.data() + start;
      return;
    }
    spilled_ = true;
    // Both sizes are tested: when the second array fails to grow, the first
    // has grown already, and the next scan must still grow the second.
    if (room_.indices.size() < atMost || room_.intensities.size() < atMost) {
      room_.indices.resize(atMost);
      room_.intensities.resize(atMost);
    }
    indices_ = room_.indices.data();
    intensities_ = room_.intensities.data();
  }

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    if (!keep_(index, intensity)) return;
    indices_[count_] = static_cast<Index>(index);
    intensities_[count_] = static_cast<Intensity>(intensity);
    ++count_;
  }

  void scanDone() {
    const std::uint64_t start = scanStart();
    const std::uint64_t end = start + count_;
    frame_.tryEnsureAllocation(frame_.scanCount + 1, end);
    if (spilled_) {
      std::copy_n(room_.indices.data(), count_, frame_.indices.data() + start);
      std::copy_n(room_.intensities.data(), count_, frame_.intensities.data() + start);
      spilled_ = false;
    }
    frame_.scanOffsets[frame_.scanCount + 1] = end;
    ++frame_.scanCount;
    count_ = 0;
  }

 private:
  std::uint64_t scanStart() const { return frame_.scanOffsets[frame_.scanCount]; }

  Frame& frame_;
  Keep keep_;
  Room& room_;
  Index* indices_ = nullptr;
  Intensity* intensities_ = nullptr;
  std::size_t count_ = 0;
  bool spilled_ = false;
};

template <class Reader, class Frame, class Keep>
void collectFrame(Reader& reader, std::int64_t frameId, Frame& frame, std::uint32_t scanBegin, std::uint32_t scanEnd,
                  Keep keep, NormalizationType normalization = NormalizationType::Default) {
  frame.scanCount = 0;
  auto& room = reader.scanDecoding().template peakRoom<typename Frame::Index, typename Frame::Intensity>();
  FrameCollector<Frame, Keep> collector(frame, keep, room);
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
