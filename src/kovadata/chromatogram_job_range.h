#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "kova-calibration/transformator.h"
#include "kova-data-reader/mox_reader.h"
#include "kovadata/kovadata.h"

namespace ovra::io::kova {

// An admitted job and its points so far. A job collects one point for every
// MS1 frame from the one that admitted it to the last before its end, so its
// points belong to consecutive frames and only the first one's position in
// the extraction's frame list needs keeping.
struct ChromatogramTrace {
  KovaChromatogramJob job;
  std::size_t firstFrame = 0;
  std::vector<std::uint64_t> sums;
};

// One job's windows in one frame: scans [scanBegin, scanEnd) and
// time-of-flight indices [indexBegin, indexEnd), both non-empty. The frame's
// sum goes to trace->sums[point].
struct ChromatogramJobRange {
  std::uint64_t scanBegin = 0;
  std::uint64_t scanEnd = 0;
  std::int64_t indexBegin = 0;
  std::int64_t indexEnd = 0;
  ChromatogramTrace* trace = nullptr;
  std::size_t point = 0;
  std::uint64_t sum = 0;
};

// What the jobs of one frame share: its calibrations, fetched when the first
// job needs them and then kept for the rest.
class ChromatogramFrameContext {
 public:
  ChromatogramFrameContext(MoxReader& reader, std::int64_t frameId, std::uint32_t scanCount)
      : reader_(reader), frameId_(frameId), scanCount_(scanCount) {}

  // The job's windows in this frame without trace and point; nothing when they
  // hold no peak of any frame: a window that is reversed or NaN, or that lies
  // wholly outside the frame's scans or between two indices.
  std::optional<ChromatogramJobRange> rangeOf(const KovaChromatogramJob& job);

 private:
  const ovra::calibration::ICalibrationTransformator& mzTrafo();
  const ovra::calibration::kova::ITransformator& mobilityTrafo();

  MoxReader& reader_;
  std::int64_t frameId_;
  double scanCount_;
  std::shared_ptr<const ovra::calibration::ICalibrationTransformator> mz_;
  std::unique_ptr<ovra::calibration::kova::ITransformator> mobility_;
};

}  // namespace ovra::io::kova
