#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kova-data-reader/mox_reader.h"
#include "kovadata/chromatogram_job_range.h"
#include "process-frames/data_frame.h"

namespace ovra::io::kova {

// One MS1 frame on its way through an extraction: the windows of its jobs,
// the span of scans they need, and those scans once decoded. Two slots take
// turns, so that one frame is decoded while the previous one is summed; both
// keep their capacity from frame to frame.
class ChromatogramFrameSlot {
 public:
  // Forgets the previous frame.
  void start(std::int64_t frameId, double time);
  void add(const ChromatogramJobRange& range) { ranges_.push_back(range); }
  // Fixes the scans to decode: from the smallest first scan of the ranges to
  // the largest end.
  void seal();

  bool needsScans() const { return scanBegin_ < scanEnd_; }
  std::int64_t frameId() const { return frameId_; }
  double time() const { return time_; }

  // May run on another thread than the rest: it touches only the reader and
  // the decoded frame.
  void decode(MoxReader& reader);

  // Writes every range's intensity sum into its trace.
  void sum();

 private:
  void openRanges(std::size_t begin, std::size_t end);
  void sumScan(std::uint64_t scan, std::uint64_t decodedScan);

  std::int64_t frameId_ = 0;
  double time_ = 0;
  std::vector<ChromatogramJobRange> ranges_;
  std::uint64_t scanBegin_ = 0;
  std::uint64_t scanEnd_ = 0;
  algorithm::DataFrame<std::uint32_t, std::uint32_t> frame_{0, 0, true};
  // The ranges covering the scan being summed, in order of first index, and
  // room to merge newly opened ones into them.
  std::vector<ChromatogramJobRange> open_;
  std::vector<ChromatogramJobRange> merged_;
};

}  // namespace ovra::io::kova
