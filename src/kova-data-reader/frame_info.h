#pragma once

#include <cstdint>

#include <boost/optional/optional.hpp>

namespace ovra::io::kova::detail {

// What the readers need of a frame's row in the Frames table.
struct FrameInfo {
  // Byte offset of the frame's block in the binary file; negative when the
  // frame has no stored block.
  std::int64_t kovaId = -1;
  double accumulationTime = 0;
  double rampTime = 0;
  // Peaks of a spectrum-only frame's line spectrum; -1 for the frame format.
  std::int64_t numPeaks = -1;
  bool isNegativePolarity = false;
  double t1 = 0;
  double t2 = 0;
  // Only from schema 3.6 of the frame format on, and only when stored.
  boost::optional<double> pressure;
};

}  // namespace ovra::io::kova::detail
