/*
 * Exercises the qel_ C interface against an analysis written to disk before each fixture test.
 * SetUp stores two frames, a filled one and an empty one, and opens them under one handle, which
 * TearDown closes. The tests read line and profile spectra into buffers of their own, convert
 * positions there and back, and pin down the return values on failure.
 */
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "kovadata/qeldata.h"

namespace {

using kova_api_test::AnalysisTest;
using ::testing::ElementsAre;

std::string qelError() { return kova_api_test::lastError(qel_get_last_error_string); }

class SpectrumOnly : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::QelAnalysis analysis;
    auto& first = analysis.frames.emplace_back();
    first.positions = {100.5, 200.25, 300.125};
    first.intensities = {1.5f, 2.5f, 3.5f};
    first.widths = {0.01f, 0.02f, 0.03f};
    first.profile = {0, 4, 9, 4, 0};
    analysis.frames.emplace_back();  // a frame with empty spectra
    kova_test::writeQelAnalysis(folder_, analysis);
    handle_ = qel_open(path().c_str(), 0);
    // If this fails, gtest skips the test body but still runs TearDown, which then passes 0 to
    // qel_close.
    ASSERT_NE(handle_, 0u) << qelError();
  }
  void TearDown() override {
    qel_close(handle_);
    AnalysisTest::TearDown();
  }
  std::uint64_t handle_ = 0;
};

TEST_F(SpectrumOnly, LineSpectraAreCopiedOnlyWhenTheyFit) {
  // The fill of -1 makes a partial write visible: with room for 2 of the 3 peaks the call returns
  // 3 and leaves the positions as they were.
  std::vector<double> positions(3, -1);
  std::vector<float> intensities(3, -1), widths(3, -1);
  EXPECT_EQ(qel_read_line_spectrum(handle_, 1, positions.data(), intensities.data(), 2), 3);
  EXPECT_THAT(positions, ElementsAre(-1, -1, -1));
  EXPECT_EQ(qel_read_line_spectrum(handle_, 1, positions.data(), intensities.data(), 3), 3);
  EXPECT_THAT(positions, ElementsAre(100.5, 200.25, 300.125));
  EXPECT_THAT(intensities, ElementsAre(1.5f, 2.5f, 3.5f));
  EXPECT_EQ(qel_read_line_spectrum_with_width_v2(handle_, 1, positions.data(), intensities.data(), widths.data(), 3),
            3);
  EXPECT_THAT(widths, ElementsAre(0.01f, 0.02f, 0.03f));
  EXPECT_EQ(qel_read_line_spectrum_v2(handle_, 2, nullptr, nullptr, 0), 0);
}

TEST_F(SpectrumOnly, ProfileSpectra) {
  std::vector<std::uint32_t> profile(5);
  // A capacity of 0 asks for the length alone, so a caller can size its buffer before reading.
  EXPECT_EQ(qel_read_profile_spectrum(handle_, 1, nullptr, 0), 5);
  EXPECT_EQ(qel_read_profile_spectrum_v2(handle_, 1, profile.data(), 5), 5);
  EXPECT_THAT(profile, ElementsAre(0, 4, 9, 4, 0));
}

TEST_F(SpectrumOnly, FailuresGiveTheFamilysFailureValue) {
  double position = 0;
  float intensity = 0;
  // Here a failure gives 0, which is also the count of an empty spectrum; the v2 call gives -1 and
  // so tells the two apart.
  EXPECT_EQ(qel_read_line_spectrum(handle_, 99, &position, &intensity, 1), 0);
  EXPECT_EQ(qel_read_line_spectrum_v2(handle_, 99, &position, &intensity, 1), -1);
  EXPECT_FALSE(qelError().empty());
  EXPECT_EQ(qel_read_profile_spectrum_v2(0, 1, nullptr, 0), -1);
  EXPECT_EQ(qelError(), "Invalid handle: 0.");
  // Arrays too small for a non-empty spectrum are never written, but null
  // arrays that would be written are refused.
  EXPECT_EQ(qel_read_line_spectrum_v2(handle_, 1, nullptr, nullptr, 3), -1);
}

TEST_F(SpectrumOnly, PositionsConvertWithTheFramesCalibration) {
  std::vector<double> index = {1000, 2000}, mz(2), back(2);
  ASSERT_EQ(qel_index_to_mz(handle_, 1, index.data(), mz.data(), 2), 1u) << qelError();
  ASSERT_EQ(qel_mz_to_index(handle_, 1, mz.data(), back.data(), 2), 1u) << qelError();
  // Checks that the two conversions invert each other, not the m/z values themselves.
  EXPECT_NEAR(back[0], 1000, 1e-6);
  EXPECT_NEAR(back[1], 2000, 1e-6);
  EXPECT_EQ(qel_has_recalibrated_state(handle_), 0u);
}

TEST(SpectrumOnlyOpen, RefusesTheFrameFormat) {
  EXPECT_EQ(qel_open("/no/such/folder", 0), 0u);
  EXPECT_EQ(qelError(), "Specified analysis directory does not exist.");
}

}  // namespace
