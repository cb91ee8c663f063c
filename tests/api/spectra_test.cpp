#include <cstdint>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "kovadata/kovadata.h"

namespace {

using kova_api_test::AnalysisTest;

std::string frameError() { return kova_api_test::lastError(kova_get_last_error_string); }

struct Spectrum {
  std::int64_t id = 0;
  std::vector<double> mz;
  std::vector<float> intensity;
};

void collectLine(int64_t id, uint32_t n, const double* mz, const float* intensity, void* userData) {
  auto& spectra = *static_cast<std::vector<Spectrum>*>(userData);
  spectra.push_back({id, std::vector<double>(mz, mz + n), std::vector<float>(intensity, intensity + n)});
}

void collectProfile(int64_t id, uint32_t n, const int32_t* intensity, void* userData) {
  auto& profiles = *static_cast<std::vector<std::vector<std::int32_t>>*>(userData);
  profiles.emplace_back(intensity, intensity + n);
  (void)id;
}

class Spectra : public AnalysisTest {
 protected:
  // One frame whose two scans hold a single isolated peak at index 5000.
  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::Analysis analysis;
    analysis.frames.emplace_back().scans = {{{5000, 30}}, {{5000, 12}}};
    kova_test::writeAnalysis(folder_, analysis);
    handle_ = kova_open(path().c_str(), 0);
    ASSERT_NE(handle_, 0u) << frameError();
  }
  void TearDown() override {
    kova_close(handle_);
    AnalysisTest::TearDown();
  }
  std::uint64_t handle_ = 0;
};

TEST_F(Spectra, CentroidedSpectrumSumsTheScansAtTheFramesCalibration) {
  std::vector<Spectrum> spectra;
  ASSERT_EQ(kova_extract_centroided_spectrum_for_frame_v2(handle_, 1, 0, 2, collectLine, &spectra), 1u) << frameError();
  ASSERT_EQ(spectra.size(), 1u);
  EXPECT_EQ(spectra[0].id, 1);
  ASSERT_EQ(spectra[0].mz.size(), 1u);
  // A single cell is its own centroid: the m/z of index 5000, with the
  // window sum of both scans as intensity.
  double index = 5000, mz = 0;
  ASSERT_EQ(kova_index_to_mz(handle_, 1, &index, &mz, 1), 1u);
  EXPECT_NEAR(spectra[0].mz[0], mz, 1e-6);
  EXPECT_EQ(spectra[0].intensity[0], 42.0f);

  std::vector<std::vector<std::int32_t>> profiles;
  ASSERT_EQ(kova_extract_profile_for_frame(handle_, 1, 0, 2, collectProfile, &profiles), 1u) << frameError();
  ASSERT_EQ(profiles.size(), 1u);
  ASSERT_GT(profiles[0].size(), 5000u);
  EXPECT_EQ(profiles[0][5000], 42);
  EXPECT_EQ(profiles[0][4999], 0);
}

TEST_F(Spectra, ArgumentsAreCheckedBeforeAnythingIsRead) {
  std::vector<Spectrum> spectra;
  EXPECT_EQ(kova_extract_centroided_spectrum_for_frame_v2(handle_, 1, 0, 2, nullptr, nullptr), 0u);
  EXPECT_EQ(frameError(), "expected non-null callback");
  const struct {
    double resolution;
    const char* error;  // empty: accepted
  } cases[] = {
      {120000, ""},
      // The lowest resolution passes the range check; the sample's index range is
      // then too wide for the finder's width table.
      {1000, "setWidths() reached maximum width."},
      {999.5, "peak finder resolution [999.500000] out of valid range [1000.0 - 120,000.0]"},
      {std::numeric_limits<double>::quiet_NaN(),
       "peak finder resolution [nan] out of valid range [1000.0 - 120,000.0]"},
  };
  for (const auto& c : cases) {
    const bool accepted = *c.error == '\0';
    EXPECT_EQ(kova_extract_centroided_spectrum_for_frame_ext(handle_, 1, 0, 2, c.resolution, collectLine, &spectra),
              accepted ? 1u : 0u)
        << c.resolution;
    if (!accepted) {
      EXPECT_EQ(frameError(), c.error);
    }
  }

  // Nothing to deliver needs no callback; something to deliver does.
  EXPECT_EQ(kova_read_dromi_msms_v2(handle_, nullptr, 0, nullptr, nullptr), 1u);
  const std::int64_t precursor = 1;
  EXPECT_EQ(kova_read_dromi_msms_v2(handle_, &precursor, 1, nullptr, nullptr), 0u);
  EXPECT_EQ(frameError(), "expected non-null callback");
  EXPECT_EQ(kova_read_dromi_msms_v2(handle_, nullptr, 1, collectLine, &spectra), 0u);
  EXPECT_EQ(frameError(), "expected non-null 'precursors' pointer");
  EXPECT_EQ(kova_read_dromi_msms(handle_, nullptr, 1, nullptr), 0u);
  // A frame without precursors delivers nothing and succeeds.
  EXPECT_EQ(kova_read_dromi_msms_for_frame(handle_, 1, nullptr), 1u);
}

}  // namespace
