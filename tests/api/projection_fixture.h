#pragma once

// Helpers of the projection tests: an analysis folder of their own per test,
// a handle on it, and the state and error readers of the projection family.

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "analysis_fixture.h"
#include "kovadata/kovavisualization.h"
#include "support/analysis.h"
#include "support/sample.h"

namespace projection_test {

struct JobState {
  std::int64_t id = -1;
  float progress = -1.0f;
  std::uint8_t completed = 255;
};

inline JobState stateOf(std::uint64_t handle) {
  JobState state;
  EXPECT_EQ(kova_vis_get_state(handle, &state.id, &state.progress, &state.completed), 1u);
  return state;
}

inline std::string lastError() { return kova_api_test::lastError(kova_vis_get_last_error_string); }

using Ranges = std::array<double, 6>;
using Sides = std::array<std::uint32_t, 6>;

// Wide enough for every scan of the test frames and the m/z of their peaks.
inline constexpr Ranges kEverything = {0.5, 600.5, 0.2, 3.0, 400.0, 600.0};
inline constexpr Sides kSmallImages = {2, 3, 4, 5, 6, 7};

// The stored index nearest to an m/z under the default calibration.
inline std::uint32_t indexOfMz(double mz) {
  return static_cast<std::uint32_t>(std::lround(kova_test::sampleIndexOfMz(kova_test::MzCalibration{}, mz)));
}

// MS1 frames at times 1, 2, ..., `count` s, each of `scans` scans with one
// peak at m/z 500 in the middle scan, of intensity `intensity(frame number)`.
template <class Intensity>
kova_test::Analysis evenFrames(int count, Intensity intensity, std::uint32_t scans = 10) {
  kova_test::Analysis analysis;
  for (int i = 1; i <= count; ++i) {
    kova_test::Frame& frame = analysis.frames.emplace_back();
    frame.time = i;
    frame.scans.resize(scans);
    frame.scans[scans / 2] = {{indexOfMz(500.0), static_cast<std::uint32_t>(intensity(i))}};
  }
  return analysis;
}

class ProjectionTest : public kova_api_test::AnalysisTest {
 protected:
  // Named after the process too: runs of the same tests from other builds may
  // share the temporary folder.
  ProjectionTest() {
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("kova_vis_" + std::to_string(::getpid()) + "_" + test.test_suite_name() + "_" + test.name());
  }

  std::uint64_t handle_ = 0;

  void TearDown() override {
    kova_vis_close(handle_);
    AnalysisTest::TearDown();
  }

  // Writes the analysis and opens a handle on it.
  void open(const kova_test::Analysis& analysis) {
    kova_test::writeAnalysis(folder_, analysis);
    handle_ = kova_vis_open(folder_.string().c_str(), 0);
    ASSERT_NE(handle_, 0u) << lastError();
  }

  std::int64_t start(const Ranges& ranges = kEverything, const Sides& sides = kSmallImages) {
    return kova_vis_calculate_async(handle_, ranges.data(), sides.data());
  }

  // Runs a job to its end and expects it to succeed.
  void run(const Ranges& ranges, const Sides& sides) {
    ASSERT_NE(start(ranges, sides), 0) << lastError();
    ASSERT_EQ(kova_vis_wait_complete(handle_), 1u) << lastError();
  }

  using ImageGetter = std::uint32_t (*)(std::uint64_t, kova_vis_transformation, float*, std::uint32_t);
  using PlotGetter = std::uint32_t (*)(std::uint64_t, std::int32_t, std::int32_t, kova_vis_transformation,
                                       kova_vis_line*, std::uint32_t);

  std::vector<float> image(ImageGetter get, kova_vis_transformation transformation = KOVA_VIS_LINEAR) {
    std::vector<float> values(get(handle_, transformation, nullptr, 0));
    EXPECT_EQ(get(handle_, transformation, values.data(), static_cast<std::uint32_t>(values.size())), values.size());
    return values;
  }

  std::vector<kova_vis_line> plot(PlotGetter get, std::int32_t width, std::int32_t height) {
    std::vector<kova_vis_line> lines(get(handle_, width, height, KOVA_VIS_LINEAR, nullptr, 0));
    EXPECT_EQ(get(handle_, width, height, KOVA_VIS_LINEAR, lines.data(), static_cast<std::uint32_t>(lines.size())),
              lines.size());
    return lines;
  }
};

}  // namespace projection_test
