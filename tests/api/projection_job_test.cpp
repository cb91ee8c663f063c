/*
 * Takes jobs on one handle through start, cancel, wait and failure, and checks the id, progress
 * and completed flag shown after each. start() returns the job's id, or 0 when it refuses the
 * request; the refused starts tested here still use up an id, so the tests count along.
 * expectIdle() and expectFailed() describe the two outcomes. The first only reads the state, so a
 * wait or a cancel must come before it.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kovadata/kovavisualization.h"
#include "projection_fixture.h"

namespace projection_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using ProjectionJob = ProjectionTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Starts long after the last frame of the five-frame analyses it is used with, at 5 s, while the
// other axes are the same as in kEverything.
constexpr Ranges kNoFrames = {1000.0, 2000.0, 0.2, 3.0, 400.0, 600.0};

// Holds after a success and after a cancel alike: a cancelled job also shows full progress.
void expectIdle(std::uint64_t handle, std::int64_t id) {
  const JobState state = stateOf(handle);
  EXPECT_EQ(state.id, id);
  EXPECT_EQ(state.progress, 1.0f);
  EXPECT_EQ(state.completed, 1);
}

// What a handle shows after a failed job: completed, with progress below 1,
// and every wait failing with the job's text until the next start.
void expectFailed(std::uint64_t handle, std::int64_t id, const std::string& message) {
  // Waiting first makes the state read below final, also when the job fails in the background.
  EXPECT_EQ(kova_vis_wait_complete(handle), 0u);
  EXPECT_EQ(lastError(), message);
  const JobState state = stateOf(handle);
  EXPECT_EQ(state.id, id);
  EXPECT_LT(state.progress, 1.0f);
  EXPECT_EQ(state.completed, 1);
  // A thread that neither started the job nor saw it fail must get the same text, so the failure
  // has to be kept with the handle. The repeated waits show that reporting it does not use it up.
  std::thread([&] {
    EXPECT_EQ(kova_vis_wait(handle, 0), 0u);
    EXPECT_EQ(lastError(), message);
    EXPECT_EQ(kova_vis_wait(handle, 10), 0u);
    EXPECT_EQ(kova_vis_wait_complete(handle), 0u);
  }).join();
}

TEST_F(ProjectionJob, IdsCountUpAndAJobWithoutFramesCompletesWithEmptyResults) {
  open(evenFrames(5, [](int) { return 9; }));
  EXPECT_EQ(start(kNoFrames, kSmallImages), 1);
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  expectIdle(handle_, 1);
  // The images have the requested sizes but hold only zeros, and the plots have no segments.
  EXPECT_EQ(image(kova_vis_get_image_rt_mob), std::vector<float>(2 * 3, 0.0f));
  EXPECT_EQ(image(kova_vis_get_image_rt_mz), std::vector<float>(4 * 5, 0.0f));
  EXPECT_EQ(image(kova_vis_get_image_mob_mz), std::vector<float>(6 * 7, 0.0f));
  for (PlotGetter get :
       {kova_vis_get_spectrum_line_plot, kova_vis_get_mobilogram_line_plot, kova_vis_get_chromatogram_line_plot})
    EXPECT_EQ(plot(get, 100, 100).size(), 0u);

  EXPECT_EQ(start(kEverything, kSmallImages), 2);
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  expectIdle(handle_, 2);
  // 600 pixels over a range of 600 s give one pixel per second, so frames one second apart do not
  // share a column.
  EXPECT_EQ(plot(kova_vis_get_chromatogram_line_plot, 600, 100).size(), 4u) << "five frames, four joins";
}

TEST_F(ProjectionJob, AStartCancelsTheRunningJob) {
  // The work is large so that the first job is probably still running at the second start; the
  // checks hold even if it is not.
  open(evenFrames(
      3000, [](int i) { return i; }, 50));
  const Ranges all = {0.0, 4000.0, 0.2, 3.0, 100.0, 1500.0};
  const Sides sides = {300, 300, 300, 300, 300, 300};
  EXPECT_EQ(start(all, sides), 1);
  EXPECT_EQ(start(all, sides), 2);
  EXPECT_EQ(kova_vis_cancel(handle_), 1u);
  // No wait comes between, so the job must have ended by the time cancel returns.
  expectIdle(handle_, 2);
  EXPECT_EQ(kova_vis_wait(handle_, 0), 1u);
  EXPECT_EQ(start(all, sides), 3);
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  expectIdle(handle_, 3);
}

// Waits until the latest job has completed without taking its signal.
void pollUntilCompleted(std::uint64_t handle) {
  while (stateOf(handle).completed == 0) std::this_thread::sleep_for(milliseconds(1));
}

TEST_F(ProjectionJob, CompletionsCollapseIntoOneSignalThatAWaitTakes) {
  // Both jobs are followed through their state alone, so neither completion signal is taken before
  // the first wait.
  open(evenFrames(5, [](int) { return 9; }));
  ASSERT_EQ(start(kNoFrames, kSmallImages), 1);
  pollUntilCompleted(handle_);
  ASSERT_EQ(start(kEverything, kSmallImages), 2);
  pollUntilCompleted(handle_);

  auto begin = steady_clock::now();
  EXPECT_EQ(kova_vis_wait(handle_, 60000), 1u);
  EXPECT_LT(steady_clock::now() - begin, milliseconds(30000)) << "the pending signal ends the wait";
  // The second wait finds no signal and lasts its full 100 ms, with 5 ms allowed for coarse
  // timers. It still returns 1, because the latest job has succeeded.
  begin = steady_clock::now();
  EXPECT_EQ(kova_vis_wait(handle_, 100), 1u);
  EXPECT_GE(steady_clock::now() - begin, milliseconds(95)) << "no signal is left";
  // A zero timeout and kova_vis_wait_complete need no signal when the job is already done.
  begin = steady_clock::now();
  EXPECT_EQ(kova_vis_wait(handle_, 0), 1u);
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  EXPECT_LT(steady_clock::now() - begin, milliseconds(30000));
}

TEST_F(ProjectionJob, AWaitEndsWhenTheJobCompletes) {
  open(evenFrames(
      2000, [](int i) { return i; }, 20));
  ASSERT_EQ(start({0.0, 3000.0, 0.2, 3.0, 100.0, 1500.0}, {100, 100, 100, 100, 100, 100}), 1);
  std::thread waiter([&] {
    const auto begin = steady_clock::now();
    // The limit of 300 s is half the timeout, so a wait that ended only by running out of time
    // would fail the check.
    EXPECT_EQ(kova_vis_wait(handle_, 600000), 1u);
    EXPECT_LT(steady_clock::now() - begin, milliseconds(300000));
    expectIdle(handle_, 1);
  });
  waiter.join();
}

TEST_F(ProjectionJob, BadSideLengthsFailTheStartAndTheNextStartWorks) {
  open(evenFrames(5, [](int) { return 9; }));
  // 65536 is one more than the largest side accepted below; the last two values would be negative
  // as signed 32-bit numbers. Positions 0, 3 and 5 touch each of the three images once, and
  // kNoFrames shows that sides are checked even when no frame is selected.
  const std::uint32_t bad[] = {0, 65536, 2147483648u, 4294967295u};
  std::int64_t id = 0;
  for (const Ranges& ranges : {kEverything, kNoFrames})
    for (const std::uint32_t side : bad)
      for (std::size_t position : {0u, 3u, 5u}) {
        SCOPED_TRACE(::testing::Message() << side << " at " << position);
        Sides sides = kSmallImages;
        sides[position] = side;
        EXPECT_EQ(start(ranges, sides), 0);
        EXPECT_EQ(lastError(), "ProjectionCalcCore: bad projection side length");
        // Two ranges, four sides and three positions make 24 refusals, so the valid start that
        // follows gets id 25.
        expectFailed(handle_, ++id, "ProjectionCalcCore: bad projection side length");
      }
  // The largest side is tried as a first and as a second axis, paired with 1 to keep the images
  // small.
  EXPECT_EQ(start(kEverything, {65535, 1, 1, 65535, 1, 1}), ++id);
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  expectIdle(handle_, id);
  EXPECT_EQ(kova_vis_wait(handle_, 0), 1u);
}

TEST_F(ProjectionJob, RangesMustBeFiniteAndAxesBounded) {
  open(evenFrames(5, [](int) { return 9; }));
  std::int64_t id = 0;
  // Six positions with three values each use up ids 1 to 18; the two overlong ranges take 19 and
  // 20.
  for (std::size_t position = 0; position < 6; ++position)
    for (const double value : {kNaN, kInfinity, -kInfinity}) {
      Ranges ranges = kEverything;
      ranges[position] = value;
      EXPECT_EQ(start(ranges, kSmallImages), 0);
      expectFailed(handle_, ++id, "Projection ranges must be finite numbers.");
    }
  // All these bounds are finite; what is refused is the length of the axis once converted to
  // indices or scans, limited to 67108864 = 2^26.
  const struct {
    Ranges ranges;
    const char* message;
  } tooLong[] = {
      {{0.5, 600.5, 0.2, 3.0, 1.0, 1e12}, "ProjectionCalcCore: the m/z range spans more than 67108864 TOF indices"},
      {{0.5, 600.5, -1e9, 1e9, 400.0, 600.0}, "ProjectionCalcCore: the mobility range spans more than 67108864 scans"},
  };
  for (const auto& c : tooLong) {
    EXPECT_EQ(start(c.ranges, kSmallImages), 0);
    expectFailed(handle_, ++id, c.message);
  }
  run(kEverything, kSmallImages);
}

TEST_F(ProjectionJob, AFrameThatFailsEndsTheJobAsAFailure) {
  kova_test::Analysis analysis = evenFrames(20, [](int) { return 9; });
  // Element 15 is the frame at 16 s, named FrameId=16 in the message. The start succeeds, as the
  // damage shows only when the job reaches that frame.
  analysis.frames[15].damage.headerWord0 = 7;
  open(analysis);
  ASSERT_EQ(start(kEverything, kSmallImages), 1) << lastError();
  const std::string message = "CorruptFrameDataError for FrameId=16: Compressed frame size too small.";
  expectFailed(handle_, 1, message);
  EXPECT_GT(stateOf(handle_).progress, 0.0f) << "the frames before it were added";
  EXPECT_EQ(image(kova_vis_get_image_mob_mz).size(), 6u * 7u);
  EXPECT_GT(plot(kova_vis_get_chromatogram_line_plot, 100, 100).size(), 0u);

  // Ending at 15.5 s leaves the damaged frame out, so the same handle succeeds again and its waits
  // no longer report the old failure.
  run({0.5, 15.5, 0.2, 3.0, 400.0, 600.0}, kSmallImages);
  expectIdle(handle_, 2);
  EXPECT_EQ(kova_vis_wait(handle_, 0), 1u);
}

TEST_F(ProjectionJob, AFrameWithoutMobilityCalibrationFailsWithAPlainText) {
  kova_test::Analysis analysis = evenFrames(20, [](int) { return 9; });
  // Elements 3 and 10 are frames 4 and 11. Frame 11 makes the first start fail; frame 4 is there
  // for the second one.
  analysis.frames[3].kovaCalibration = 99;
  analysis.frames[10].kovaCalibration = 99;
  open(analysis);
  // The middle of frames 1 to 20 is frame 11: the start needs its calibration.
  EXPECT_EQ(start(kEverything, kSmallImages), 0);
  EXPECT_EQ(lastError(), "No mobility trafo available.");
  expectFailed(handle_, 1, "No mobility trafo available.");
  // Only frames 1 to 10 are selected now, and their middle has a calibration, so the start returns
  // id 2 and the job fails later, at frame 4, with the same text.
  ASSERT_EQ(start({0.5, 10.5, 0.2, 3.0, 400.0, 600.0}, kSmallImages), 2) << lastError();
  expectFailed(handle_, 2, "No mobility trafo available.");
}

}  // namespace
}  // namespace projection_test
