/*
 * Exercises the frame functions of the kovadata C API on small analyses that each test writes to
 * disk first. The tests of the fixture go through the same steps: write the analysis, open it for
 * a handle, read or convert through that handle, close it. Expected values follow from the peaks
 * and the voltage ramp of the sample. Failures show as a return of 0 plus an error text, which is
 * read straight after the failing call.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "kovadata/kovadata.h"

namespace {

using kova_api_test::AnalysisTest;
using ::testing::ElementsAre;

// The text belongs to the calling thread and to the kova family of functions, so call this on the
// thread that failed, before another call fails there.
std::string frameError() { return kova_api_test::lastError(kova_get_last_error_string); }

class Frames : public AnalysisTest {
 protected:
  // Frame 1: three scans, the middle one empty. Frame 2 accumulated for 50 ms,
  // so the analysis default (scaled to 100 ms) doubles its intensities.
  void writeDefault(int compression) {
    kova_test::Analysis analysis;
    // The frames added below are read back as ids 1 and 2, in the order they are added.
    analysis.compression = compression;
    analysis.frames.emplace_back().scans = {{{10, 5}}, {}, {{3, 1}, {9, 2}}};
    auto& second = analysis.frames.emplace_back();
    second.scans = {{{7, 3}, {8, 4}}};
    second.accumulationTime = 50;
    kova_test::writeAnalysis(folder_, analysis);
  }

  // Reads in two calls: the first passes no buffer and learns the size in bytes, the second fills
  // a buffer of just that size. A failed read gives size 0 and so an empty result, which the
  // caller's matcher then rejects.
  std::vector<std::uint32_t> readScans(std::uint64_t handle, std::int64_t frame, std::uint32_t begin, std::uint32_t end,
                                       bool normalised = true) {
    auto read = normalised ? kova_read_scans_v2 : kova_read_scans_internal;
    const std::uint32_t size = read(handle, frame, begin, end, nullptr, 0);
    std::vector<std::uint32_t> words(size / 4);
    EXPECT_EQ(read(handle, frame, begin, end, words.data(), size), size);
    return words;
  }
};

TEST_F(Frames, ScansAreLaidOutAsCountsThenIndicesThenIntensities) {
  for (int compression : {kova_test::kLzfCompression, kova_test::kZstdCompression}) {
    SCOPED_TRACE(compression);
    writeDefault(compression);
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    ASSERT_NE(handle, 0u) << frameError();
    // The counts 1, 0, 2 come first, then each scan's indices followed by its own intensities: 10
    // and 5, nothing for the empty scan, then 3, 9 and 1, 2.
    EXPECT_THAT(readScans(handle, 1, 0, 3), ElementsAre(1, 0, 2, 10, 5, 3, 9, 1, 2));
    EXPECT_THAT(readScans(handle, 1, 1, 3), ElementsAre(0, 2, 3, 9, 1, 2));
    EXPECT_THAT(readScans(handle, 1, 1, 2), ElementsAre(0));
    // Frame 2 stores intensities 3 and 4; the factor 100 / 50 makes them 6 and 8, while the
    // indices stay as they are.
    EXPECT_THAT(readScans(handle, 2, 0, 1), ElementsAre(2, 7, 8, 6, 8));
    EXPECT_THAT(readScans(handle, 2, 0, 1, false), ElementsAre(2, 7, 8, 3, 4));
    // The next pass writes its analysis into the same folder, so the handle is closed first.
    kova_close(handle);
  }
}

TEST_F(Frames, ResultIsCopiedOnlyIntoABufferLargeEnough) {
  writeDefault(kova_test::kZstdCompression);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  std::vector<std::uint32_t> words(9, 77);
  // The result is 9 words, or 36 bytes. With 35 the call still returns the size needed, and the
  // filler 77 shows that not even a part was copied.
  EXPECT_EQ(kova_read_scans_v2(handle, 1, 0, 3, words.data(), 35), 36u);
  EXPECT_THAT(words, ::testing::Each(77u));
  EXPECT_EQ(kova_read_scans_v2(handle, 1, 0, 3, words.data(), 36), 36u);
  EXPECT_EQ(words[0], 1u);
  kova_close(handle);
}

TEST_F(Frames, BadRangesAndFramesFailAndLeaveTheHandleUsable) {
  writeDefault(kova_test::kZstdCompression);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  std::uint32_t word = 0;
  // An empty range is an error, not an empty result.
  EXPECT_EQ(kova_read_scans_v2(handle, 1, 2, 2, &word, 4), 0u);
  EXPECT_EQ(frameError(), "scan_end must be > scan_begin");
  EXPECT_EQ(kova_read_scans_v2(handle, 99, 0, 1, &word, 4), 0u);
  EXPECT_EQ(frameError(), "CorruptFrameDataError for FrameId=99: Frame doesn't exist");
  // A range far beyond the frame fails in the reader without first making
  // room for four billion scans.
  EXPECT_EQ(kova_read_scans_v2(handle, 1, 0, 0xFFFFFFFFu, nullptr, 0), 0u);
  // Frame 1 has scans 0 to 2, so 3 is the first one that cannot be read.
  EXPECT_EQ(frameError(), "Scan number 3 out of range for cached_kova_id = 0.");
  EXPECT_THAT(readScans(handle, 1, 0, 1), ElementsAre(1, 10, 5));
  kova_close(handle);
}

TEST_F(Frames, IndexAndMassConvertBothWays) {
  writeDefault(kova_test::kZstdCompression);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  std::vector<double> indices = {1000.5, 50000, 123456.25, 300000};
  std::vector<double> mz(indices.size());
  ASSERT_EQ(kova_index_to_mz(handle, 1, indices.data(), mz.data(), 4), 1u) << frameError();
  for (std::size_t i = 1; i < mz.size(); ++i) EXPECT_GT(mz[i], mz[i - 1]);
  // In place: the input is copied first.
  std::vector<double> back = mz;
  ASSERT_EQ(kova_mz_to_index(handle, 1, back.data(), back.data(), 4), 1u) << frameError();
  // The tolerance is in index units, after a round trip through m/z.
  for (std::size_t i = 0; i < indices.size(); ++i) EXPECT_NEAR(back[i], indices[i], 1e-4);
  // Nothing to convert succeeds for any frame, and an unknown frame fails.
  EXPECT_EQ(kova_index_to_mz(handle, 12345, nullptr, nullptr, 0), 1u);
  EXPECT_EQ(kova_index_to_mz(handle, 12345, indices.data(), mz.data(), 4), 0u);
  EXPECT_EQ(frameError(), "Frame 12345 does not exist.");
  kova_close(handle);
}

TEST_F(Frames, MobilityFollowsTheVoltageRamp) {
  writeDefault(kova_test::kZstdCompression);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  // The sample ramp falls from 200 V at scan 0 to 75 V at scan 900, seen 4
  // scans later; 1/K0 = v / 125 inside 50 to 250 V.
  double scan = 454, voltage = 0, ook0 = 0;
  ASSERT_EQ(kova_scannum_to_voltage(handle, 1, &scan, &voltage, 1), 1u) << frameError();
  // Scan 454 less the delay of 4 is 450, half of the ramp: 200 - 125 * 450 / 900 = 137.5 V, and
  // 137.5 / 125 gives the 1.1 below.
  EXPECT_NEAR(voltage, 137.5, 1e-12);
  ASSERT_EQ(kova_scannum_to_oneoverk0(handle, 1, &scan, &ook0, 1), 1u) << frameError();
  EXPECT_NEAR(ook0, 1.1, 1e-12);
  double back = 0;
  ASSERT_EQ(kova_oneoverk0_to_scannum(handle, 1, &ook0, &back, 1), 1u);
  EXPECT_NEAR(back, 454, 1e-9);
  ASSERT_EQ(kova_voltage_to_scannum(handle, 1, &voltage, &back, 1), 1u);
  EXPECT_NEAR(back, 454, 1e-9);
  kova_close(handle);
}

TEST(Handles, ZeroHandleAndBadOpenArgumentsFailWithAText) {
  std::uint32_t word = 0;
  double value = 1;
  EXPECT_EQ(kova_read_scans_v2(0, 1, 0, 1, &word, 4), 0u);
  EXPECT_EQ(frameError(), "Invalid handle: 0.");
  // One value is passed because a count of 0 can succeed without a look at the frame.
  EXPECT_EQ(kova_index_to_mz(0, 1, &value, &value, 1), 0u);
  EXPECT_EQ(kova_scannum_to_oneoverk0(0, 1, &value, &value, 1), 0u);
  EXPECT_EQ(kova_has_recalibrated_state(0), 0u);
  // There is no result to check: closing handle 0 only has to return.
  kova_close(0);

  EXPECT_EQ(kova_open(nullptr, 0), 0u);
  EXPECT_EQ(frameError(), "The analysis path is null.");
  // The strategy is checked before the folder is looked at.
  EXPECT_EQ(kova_open_v2("/no/such/folder", 0, 4), 0u);
  EXPECT_EQ(frameError(), "Unsupported pressure compensation strategy: 4");
  EXPECT_EQ(kova_open_v2("/no/such/folder", 0, -1), 0u);
  EXPECT_EQ(frameError(), "Unsupported pressure compensation strategy: -1");
  EXPECT_EQ(kova_open("/no/such/folder", 0), 0u);
  EXPECT_EQ(frameError(), "Specified analysis directory does not exist.");
}

}  // namespace
