#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kovadata/kovavisualization.h"
#include "projection_fixture.h"

namespace projection_test {
namespace {

using ProjectionThreads = ProjectionTest;

// What an interactive viewer does: one thread restarts the job as the user
// zooms, others copy images and plots, poll the state and wait, all at once.
TEST_F(ProjectionThreads, RestartsCopiesAndWaitsRunSideBySide) {
  open(evenFrames(
      1500, [](int i) { return 1 + i % 97; }, 40));
  constexpr int kRestarts = 60;
  const Sides bad = {0, 10, 10, 10, 10, 10};
  const std::set<std::string> failures = {"ProjectionCalcCore: bad projection side length"};
  std::atomic<bool> done{false};

  std::thread copier([&] {
    std::vector<float> pixels(64 * 64);
    std::vector<kova_vis_line> lines(4096);
    while (!done) {
      for (auto get : {kova_vis_get_image_rt_mob, kova_vis_get_image_rt_mz, kova_vis_get_image_mob_mz}) {
        const std::uint32_t count =
            get(handle_, KOVA_VIS_LOG, pixels.data(), static_cast<std::uint32_t>(pixels.size()));
        EXPECT_TRUE(count == 0 || count == 16 * 16 || count == 32 * 64) << count;
      }
      for (auto get :
           {kova_vis_get_spectrum_line_plot, kova_vis_get_mobilogram_line_plot, kova_vis_get_chromatogram_line_plot})
        get(handle_, 300, 200, KOVA_VIS_SQRT, lines.data(), static_cast<std::uint32_t>(lines.size()));
    }
  });
  std::thread poller([&] {
    std::int64_t lastId = 0;
    while (!done) {
      const JobState state = stateOf(handle_);
      EXPECT_GE(state.id, lastId);
      EXPECT_GE(state.progress, 0.0f);
      EXPECT_LE(state.progress, 1.0f);
      lastId = state.id;
      if (kova_vis_wait(handle_, 2) == 0) {
        EXPECT_EQ(failures.count(lastError()), 1u) << lastError();
      }
    }
  });
  std::thread waiter([&] {
    while (!done) {
      if (kova_vis_wait_complete(handle_) == 0) {
        EXPECT_EQ(failures.count(lastError()), 1u) << lastError();
      }
    }
  });

  for (int i = 1; i <= kRestarts; ++i) {
    const double zoom = 1.0 + i % 7;
    const Ranges ranges = {0.0, 1500.0 / zoom, 0.2, 3.0, 500.0 - 50.0 / zoom, 500.0 + 50.0 / zoom};
    const Sides sides = i % 2 ? Sides{16, 16, 16, 16, 16, 16} : Sides{32, 64, 32, 64, 32, 64};
    EXPECT_EQ(start(ranges, i % 11 == 0 ? bad : sides), i % 11 == 0 ? 0 : i) << lastError();
    if (i % 5 == 0) {
      EXPECT_EQ(kova_vis_cancel(handle_), 1u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
  }
  ASSERT_EQ(start(kEverything, {16, 16, 16, 16, 16, 16}), kRestarts + 1) << lastError();
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  done = true;
  // The waiter may still be inside a wait; the last job's signal or its 500 ms poll ends it.
  copier.join();
  poller.join();
  waiter.join();
  const JobState state = stateOf(handle_);
  EXPECT_EQ(state.id, kRestarts + 1);
  EXPECT_EQ(state.completed, 1);
  EXPECT_EQ(state.progress, 1.0f);
}

// Two handles on one analysis share nothing: each has its reader, worker and
// counter.
// A job without frames reaches progress 1 only in its completion: a state
// read just then must not pair the completed flag with the progress of
// before, which is what a failed job shows.
TEST_F(ProjectionThreads, AJobReadAsCompletedShowsItsFinalProgress) {
  open(evenFrames(5, [](int) { return 9; }));
  constexpr int kJobs = 3000;
  constexpr Ranges kNoFrames = {1000.0, 2000.0, 0.2, 3.0, 400.0, 600.0};
  std::atomic<bool> done{false};
  std::atomic<int> mixedStates{0};
  std::thread poller([&] {
    while (!done) {
      const JobState state = stateOf(handle_);
      if (state.completed == 1 && state.progress != 1.0f) ++mixedStates;
    }
  });
  for (int i = 0; i < kJobs; ++i) {
    ASSERT_EQ(start(kNoFrames), i + 1);
    ASSERT_EQ(kova_vis_wait_complete(handle_), 1u) << lastError();
  }
  done = true;
  poller.join();
  EXPECT_EQ(mixedStates, 0);
}

TEST_F(ProjectionThreads, HandlesOfOneAnalysisWorkIndependently) {
  open(evenFrames(
      800, [](int i) { return i; }, 20));
  const std::uint64_t second = kova_vis_open(folder_.string().c_str(), 0);
  ASSERT_NE(second, 0u) << lastError();
  std::thread other([&] {
    for (int i = 1; i <= 10; ++i) {
      const Sides sides = {8, 8, 8, 8, 8, 8};
      EXPECT_EQ(kova_vis_calculate_async(second, kEverything.data(), sides.data()), i);
    }
    EXPECT_EQ(kova_vis_wait_complete(second), 1u);
  });
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(start(kEverything, kSmallImages), i);
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  other.join();
  EXPECT_EQ(stateOf(second).progress, 1.0f);
  EXPECT_EQ(stateOf(handle_).progress, 1.0f);
  ASSERT_NE(kova_vis_calculate_async(second, kEverything.data(), kSmallImages.data()), 0);
  kova_vis_close(second);
}

}  // namespace
}  // namespace projection_test
