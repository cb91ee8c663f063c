#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kova_bench {

inline constexpr int kMs1Frame = 0;
inline constexpr int kDromiMsMsFrame = 8;

struct FrameRow {
  std::int64_t id = 0;
  int msMsType = 0;
  std::int64_t kovaId = -1;
  std::uint32_t numScans = 0;
  double time = 0;
};

// The stored time-of-flight calibration: flight time t = c0 + sqrt(1e12 / c1 * m) + c2 * m,
// sampled from `delay` in steps of `timebase`.
struct QuadraticCalibration {
  double timebase = 0;
  double delay = 0;
  double c0 = 0;
  double c1 = 0;
  double c2 = 0;
};

// What the benchmark needs to know of a run, read straight from its
// "analysis.mox" rather than through the library under test.
struct RunCatalogue {
  std::vector<FrameRow> frames;
  std::vector<std::int64_t> precursors;
  QuadraticCalibration calibration;
  std::uint32_t numSamples = 0;  // of the digitizer: indices lie below it

  std::vector<FrameRow> framesOfType(int msMsType) const;
};

RunCatalogue readCatalogue(const std::filesystem::path& folder);

}  // namespace kova_bench
