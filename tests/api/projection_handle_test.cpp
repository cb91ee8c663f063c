/*
 * Checks what a projection handle does apart from the course of its jobs: the text a failed open
 * leaves, the state before a first job, the copying of results into the caller's buffers, and the
 * behaviour of handle 0 and of close. Most tests write a small analysis with open(), which keeps
 * the handle in handle_, and call run() where they need results. lastError() is read straight
 * after a refused call, before another failure can replace the text. TearDown() closes handle_
 * alone, so a second handle, or one closed early, is up to the test.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "c_caller.h"
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"
#include "projection_fixture.h"

namespace projection_test {
namespace {

using ProjectionHandle = ProjectionTest;

// The thread is new and has made no earlier call into the library, so no text from another test
// can stand in for the ones expected here.
TEST_F(ProjectionHandle, OpenFailsWithTheConvertersTextOrTheReadersOwn) {
  std::thread([&] {
    // 0xff occurs nowhere in UTF-8, 0xc3 opens a two-byte sequence that the end of the string cuts
    // off, and ed a0 80 would encode the surrogate U+D800, which UTF-8 excludes.
    const struct {
      const char* path;
      const char* message;
    } cases[] = {
        {"abc\xff", "Invalid UTF-8"},
        {"abc\xc3", "Not enough space"},
        {"ab\xed\xa0\x80", "Invalid code point"},
        {nullptr, "The analysis path is null."},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(kova_vis_open(c.path, 0), 0u);
      EXPECT_EQ(lastError(), c.message);
    }
    EXPECT_EQ(kova_vis_open((folder_ / "missing").string().c_str(), 1), 0u);
    // The loop ended on the null path, so a text that differs from that one shows that the missing
    // folder stored its own.
    EXPECT_NE(lastError(), "The analysis path is null.");
    char frameError[16];
    EXPECT_EQ(kova_get_last_error_string(frameError, sizeof frameError), 11u) << "the frame family keeps its own";
  }).join();
}

// Before its first job a handle looks like one whose job has succeeded: completed, with full
// progress, but under id 0, which no started job has.
TEST_F(ProjectionHandle, NewHandleIsIdleAndHoldsEmptyImages) {
  open(evenFrames(3, [](int) { return 1; }));
  const JobState state = stateOf(handle_);
  EXPECT_EQ(state.id, 0);
  EXPECT_EQ(state.progress, 1.0f);
  EXPECT_EQ(state.completed, 1);

  // With nothing to wait for, both waits and the cancel must succeed at once and leave the state
  // as it was.
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);
  EXPECT_EQ(kova_vis_wait(handle_, 0), 1u);
  EXPECT_EQ(kova_vis_cancel(handle_), 1u);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  const JobState after = stateOf(handle_);
  EXPECT_EQ(after.id, 0);
  EXPECT_EQ(after.progress, 1.0f);
  EXPECT_EQ(after.completed, 1);

  // No side lengths have been given yet, so even the element counts are 0, unlike after a job
  // without frames, which yields images of zeros.
  EXPECT_EQ(image(kova_vis_get_image_rt_mob).size(), 0u);
  EXPECT_EQ(image(kova_vis_get_image_mob_mz).size(), 0u);
  EXPECT_EQ(plot(kova_vis_get_chromatogram_line_plot, 100, 100).size(), 0u);
  EXPECT_EQ(plot(kova_vis_get_spectrum_line_plot, 100, 100).size(), 0u);
}

// The recalibration state here stores 1/K0 = v / 150 where the analysis has
// v / 125, so the peak at scan 45 (193.75 V) lies at 1.29 instead of 1.55.
TEST_F(ProjectionHandle, OpensTheRecalibratedStateOnRequest) {
  // With 90 scans, evenFrames() puts the peak into scan 90 / 2 = 45.
  kova_test::Analysis analysis = evenFrames(
      5, [](int) { return 100; }, 90);
  kova_test::RecalibrationState state;
  state.mobilityCalibrations[0].c[7] = 150.0;
  kova_test::mapAllFrames(state, 5);
  analysis.recalibration.emplace().states = {state};
  open(analysis);
  // The fixture closes only handle_, so this second handle on the same folder is closed at the end
  // of the test.
  const std::uint64_t recalibrated = kova_vis_open(folder_.string().c_str(), 1);
  ASSERT_NE(recalibrated, 0u) << lastError();

  const Ranges ranges = {0.5, 5.5, 1.0, 1.7, 400.0, 600.0};
  // The last two sides shape the mobility x m/z image: 7 mobility bins by one m/z bin. Over 1.0 to
  // 1.7 each bin is 0.1 wide, so 1.55 falls into bin 5 and 1.29 into bin 2.
  const Sides sides = {1, 1, 1, 1, 7, 1};
  const auto brightestMobilityBin = [&](std::uint64_t handle) {
    EXPECT_NE(kova_vis_calculate_async(handle, ranges.data(), sides.data()), 0) << lastError();
    EXPECT_EQ(kova_vis_wait_complete(handle), 1u) << lastError();
    std::vector<float> bins(7);
    EXPECT_EQ(kova_vis_get_image_mob_mz(handle, KOVA_VIS_LINEAR, bins.data(), 7), 7u);
    return std::max_element(bins.begin(), bins.end()) - bins.begin();
  };
  EXPECT_EQ(brightestMobilityBin(handle_), 5);
  EXPECT_EQ(brightestMobilityBin(recalibrated), 2);
  kova_vis_close(recalibrated);
}

TEST_F(ProjectionHandle, NullStateArgumentsAreSkipped) {
  open(evenFrames(3, [](int) { return 1; }));
  int64_t id = -1;
  EXPECT_EQ(kova_vis_get_state(handle_, &id, nullptr, nullptr), 1u);
  EXPECT_EQ(id, 0);
  const Sides sides = kSmallImages;
  const Ranges ranges = kEverything;
  // start() takes both arrays by reference and cannot pass null, so the export is called directly.
  EXPECT_EQ(kova_vis_calculate_async(handle_, nullptr, sides.data()), 0);
  EXPECT_EQ(lastError(), "ranges is null.");
  EXPECT_EQ(kova_vis_calculate_async(handle_, ranges.data(), nullptr), 0);
  EXPECT_EQ(lastError(), "side_lengths is null.");
}

TEST_F(ProjectionHandle, CopiesOnlyIntoBuffersLargeEnough) {
  open(evenFrames(20, [](int i) { return i; }));
  run(kEverything, kSmallImages);
  const struct {
    ImageGetter get;
    std::uint32_t count;
  } images[] = {
      {kova_vis_get_image_rt_mob, 2 * 3}, {kova_vis_get_image_rt_mz, 4 * 5}, {kova_vis_get_image_mob_mz, 6 * 7}};
  for (const auto& c : images) {
    // The fill value -7 marks elements that were not written. A buffer one element short must stay
    // as it was, while the return value still tells the size needed.
    std::vector<float> buffer(c.count, -7.0f);
    EXPECT_EQ(c.get(handle_, KOVA_VIS_SQRT, buffer.data(), c.count - 1), c.count);
    EXPECT_EQ(buffer, std::vector<float>(c.count, -7.0f));
    EXPECT_EQ(c.get(handle_, KOVA_VIS_SQRT, buffer.data(), c.count), c.count);
    EXPECT_NE(buffer, std::vector<float>(c.count, -7.0f));
  }

  const kova_vis_line untouched{-1, -1, -1, -1};
  const std::uint32_t segments = kova_vis_get_chromatogram_line_plot(handle_, 50, 50, KOVA_VIS_LOG, nullptr, 0);
  // More than one segment is needed, or the buffer that is one too short would have no room at all
  // and the check would show nothing.
  ASSERT_GT(segments, 1u);
  std::vector<kova_vis_line> lines(segments, untouched);
  EXPECT_EQ(kova_vis_get_chromatogram_line_plot(handle_, 50, 50, KOVA_VIS_LOG, lines.data(), segments - 1), segments);
  for (const kova_vis_line& line : lines) EXPECT_EQ(line.x0, -1);
  EXPECT_EQ(kova_vis_get_chromatogram_line_plot(handle_, 50, 50, KOVA_VIS_LOG, lines.data(), segments), segments);
  for (const kova_vis_line& line : lines) EXPECT_NE(line.x0, -1);
}

TEST_F(ProjectionHandle, RefusesUnknownTransformations) {
  open(evenFrames(3, [](int) { return 1; }));
  run(kEverything, kSmallImages);
  // The c_vis_ helpers take the transformation as a plain number, so values outside the
  // enumerators reach the library. A refusal returns 0 instead of the element count.
  for (const int32_t value : {3, -1, 1000}) {
    const std::string message = "Unsupported transformation type: " + std::to_string(value);
    float pixel = 0;
    EXPECT_EQ(c_vis_image_rt_mz(handle_, value, &pixel, 1), 0u);
    EXPECT_EQ(lastError(), message);
    kova_vis_line line{};
    EXPECT_EQ(c_vis_mobilogram_line_plot(handle_, 10, 10, value, &line, 1), 0u);
    EXPECT_EQ(lastError(), message);
  }
  EXPECT_EQ(c_vis_image_rt_mz(handle_, KOVA_VIS_LOG, nullptr, 0), 4u * 5u);
}

TEST_F(ProjectionHandle, ZeroHandleFailsInEveryExport) {
  // Ranges and sides are well formed, so the zero handle is the only reason left for a failure.
  const double ranges[6] = {0.0, 10.0, 0.5, 1.5, 100.0, 200.0};
  const uint32_t sides[6] = {2, 2, 2, 2, 2, 2};
  int64_t id = 0;
  float progress = 0;
  uint8_t completed = 0;
  float pixel = 0;
  kova_vis_line line{};
  // The exports return ids or 32-bit results; int64_t holds both, and 0 means failure in either.
  const struct {
    const char* name;
    std::function<int64_t()> call;
  } cases[] = {
      {"calculate", [&] { return kova_vis_calculate_async(0, ranges, sides); }},
      {"cancel", [] { return kova_vis_cancel(0); }},
      {"wait", [] { return kova_vis_wait(0, 0); }},
      {"wait_complete", [] { return kova_vis_wait_complete(0); }},
      {"get_state", [&] { return kova_vis_get_state(0, &id, &progress, &completed); }},
      {"rt_mob", [&] { return kova_vis_get_image_rt_mob(0, KOVA_VIS_LINEAR, &pixel, 1); }},
      {"rt_mz", [&] { return kova_vis_get_image_rt_mz(0, KOVA_VIS_LINEAR, &pixel, 1); }},
      {"mob_mz", [&] { return kova_vis_get_image_mob_mz(0, KOVA_VIS_LINEAR, &pixel, 1); }},
      {"spectrum", [&] { return kova_vis_get_spectrum_line_plot(0, 10, 10, KOVA_VIS_LINEAR, &line, 1); }},
      {"mobilogram", [&] { return kova_vis_get_mobilogram_line_plot(0, 10, 10, KOVA_VIS_LINEAR, &line, 1); }},
      {"chromatogram", [&] { return kova_vis_get_chromatogram_line_plot(0, 10, 10, KOVA_VIS_LINEAR, &line, 1); }},
  };
  // Without the failed open in between, the text left by the case before would satisfy the check
  // even if this call stored none.
  for (const auto& c : cases) {
    kova_vis_open(nullptr, 0);  // stores another text first
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(lastError(), "Invalid handle: 0.") << c.name;
  }
}

TEST_F(ProjectionHandle, CloseOfZeroDoesNothingAndCloseStopsARunningJob) {
  kova_vis_close(0);
  // 3000 frames of 50 scans give the job enough work that it is likely still running when the
  // handle is closed.
  open(evenFrames(
      3000, [](int i) { return i; }, 50));
  ASSERT_NE(start({0.0, 4000.0, 0.2, 3.0, 100.0, 1500.0}, {100, 100, 100, 100, 100, 100}), 0) << lastError();
  kova_vis_close(handle_);
  // TearDown() closes handle_ again; as 0 it does nothing, whereas the old value would be closed
  // twice.
  handle_ = 0;
}

}  // namespace
}  // namespace projection_test
