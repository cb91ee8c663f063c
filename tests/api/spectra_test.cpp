#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// The test's analysis, written and opened by SetUp, closed at the end.
class OpenedAnalysis : public AnalysisTest {
 protected:
  void open(const kova_test::Analysis& analysis) {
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

class Spectra : public OpenedAnalysis {
 protected:
  // One frame whose two scans hold a single isolated peak at index 5000.
  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::Analysis analysis;
    analysis.frames.emplace_back().scans = {{{5000, 30}}, {{5000, 12}}};
    open(analysis);
  }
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

// A time-of-flight calibration whose time offset equals the digitizer delay,
// so that index d has flight time 0.2 d past the offset, the peak finder's
// windows start at index 0, and m/z = (0.2 d)^2 / (1e12 / c1).
kova_test::MzCalibration linearCalibration(std::int64_t id, double c1) {
  kova_test::MzCalibration calibration;
  calibration.id = id;
  calibration.c = {10000.0, c1, 0.0, 0.0, 0.0};
  return calibration;
}

struct Profile {
  std::int64_t id = 0;
  std::vector<std::int32_t> values;
};

// The callbacks without user data deliver here.
std::vector<Spectrum>* plainLines = nullptr;
std::vector<Profile>* plainProfiles = nullptr;

void collectPlainLine(int64_t id, uint32_t n, const double* mz, const float* intensity) {
  collectLine(id, n, mz, intensity, plainLines);
}

void collectIdentifiedProfile(int64_t id, uint32_t n, const int32_t* intensity, void* userData) {
  static_cast<std::vector<Profile>*>(userData)->push_back({id, std::vector<std::int32_t>(intensity, intensity + n)});
}

void collectPlainProfile(int64_t id, uint32_t n, const int32_t* intensity) {
  collectIdentifiedProfile(id, n, intensity, plainProfiles);
}

// Two parent frames with calibrations of their own, and two MS/MS frames with
// a third one, which no MS/MS spectrum may use. Precursor 10 (parent 1) lies
// in scans 0 and 1 of both MS/MS frames, precursor 11 (parent 1) in scans 2
// and 3 of frame 4, precursor 20 (parent 2) in scans 2 and 3 of frame 3. The
// parent frames hold peaks at the same indices, which no MS/MS spectrum may
// sum.
class MsMsSpectra : public OpenedAnalysis {
 protected:
  static constexpr std::uint32_t kSamples = 10000;

  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::Analysis analysis;
    analysis.digitizerNumSamples = kSamples;
    // m/z = d^2 / 10000, d^2 / 2500 and d^2 / 40000.
    analysis.mzCalibrations = {linearCalibration(1, 2.5e9), linearCalibration(2, 1e10), linearCalibration(3, 6.25e8)};
    auto& parent1 = analysis.frames.emplace_back();
    parent1.scans = {{{2001, 1000}}, {}, {}, {}};
    auto& parent2 = analysis.frames.emplace_back();
    parent2.mzCalibration = 2;
    parent2.scans = {{}, {}, {{3000, 1000}}, {}};
    auto& msMs3 = analysis.frames.emplace_back();
    msMs3.msMsType = kova_test::kDromiMsMsFrame;
    msMs3.mzCalibration = 3;
    msMs3.scans = {{{2000, 10}, {2001, 20}}, {{2001, 5}, {2002, 10}}, {{3000, 40}}, {{2999, 8}, {3001, 8}}};
    auto& msMs4 = analysis.frames.emplace_back();
    msMs4.msMsType = kova_test::kDromiMsMsFrame;
    msMs4.mzCalibration = 3;
    msMs4.scans = {{{2001, 5}}, {{5000, 7}}, {{3999, 30}, {4000, 100}}, {{4001, 30}}};
    analysis.precursors = {{.id = 10, .parent = 1}, {.id = 11, .parent = 1}, {.id = 20, .parent = 2}};
    analysis.msMsWindows = {{.frame = 3, .precursor = 10, .scanNumBegin = 0, .scanNumEnd = 2},
                            {.frame = 4, .precursor = 10, .scanNumBegin = 0, .scanNumEnd = 2},
                            {.frame = 4, .precursor = 11, .scanNumBegin = 2, .scanNumEnd = 4},
                            {.frame = 3, .precursor = 20, .scanNumBegin = 2, .scanNumEnd = 4}};
    open(analysis);
  }
};

TEST_F(MsMsSpectra, EachExportDeliversTheSummedWindowsOfItsPrecursors) {
  // Summed over their windows, the precursors hold (index: intensity)
  //   10: 2000: 10, 2001: 30, 2002: 10 and 5000: 7
  //   11: 3999: 30, 4000: 100, 4001: 30
  //   20: 2999: 8, 3000: 40, 3001: 8
  // At resolution 15000 every index below 30000 has a window of width 1, so a
  // symmetric peak a, b, a centres on its middle index with height b and
  // window sum 2a + b (four cells: one left of the middle, two right of it).
  // The m/z is that of the middle index under the parent's calibration.
  const std::map<std::int64_t, std::vector<std::pair<double, float>>> lines = {
      {10, {{2001.0 * 2001 / 10000, 50}, {5000.0 * 5000 / 10000, 7}}},
      {11, {{4000.0 * 4000 / 10000, 160}}},
      {20, {{3000.0 * 3000 / 2500, 56}}}};
  const std::map<std::int64_t, std::map<std::size_t, std::int32_t>> profiles = {
      {10, {{2000, 10}, {2001, 30}, {2002, 10}, {5000, 7}}},
      {11, {{3999, 30}, {4000, 100}, {4001, 30}}},
      {20, {{2999, 8}, {3000, 40}, {3001, 8}}}};

  // Spectra come in the order of their last MS/MS frame, then of precursor id.
  using Call = std::function<std::uint32_t(std::vector<Spectrum>&, std::vector<Profile>&)>;
  const std::int64_t some[] = {20, 10};
  const std::int64_t all[] = {11, 10, 20};
  const std::int64_t one[] = {11};
  const std::int64_t withUnknown[] = {10, 20, 99};
  const struct {
    const char* name;
    Call call;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"kova_read_dromi_msms",
       [&](auto&, auto&) { return kova_read_dromi_msms(handle_, some, 2, collectPlainLine); },
       {20, 10}},
      {"kova_read_dromi_msms_v2",
       [&](auto& out, auto&) { return kova_read_dromi_msms_v2(handle_, all, 3, collectLine, &out); },
       {20, 10, 11}},
      {"kova_read_dromi_msms_for_frame",
       [&](auto&, auto&) { return kova_read_dromi_msms_for_frame(handle_, 1, collectPlainLine); },
       {10, 11}},
      {"kova_read_dromi_msms_for_frame_v2",
       [&](auto& out, auto&) { return kova_read_dromi_msms_for_frame_v2(handle_, 2, collectLine, &out); },
       {20}},
      {"kova_read_dromi_profile_msms",
       [&](auto&, auto&) { return kova_read_dromi_profile_msms(handle_, one, 1, collectPlainProfile); },
       {11}},
      {"kova_read_dromi_profile_msms_v2",
       [&](auto&, auto& out) {
         return kova_read_dromi_profile_msms_v2(handle_, withUnknown, 3, collectIdentifiedProfile, &out);
       },
       {20, 10}},
      {"kova_read_dromi_profile_msms_for_frame",
       [&](auto&, auto&) { return kova_read_dromi_profile_msms_for_frame(handle_, 1, collectPlainProfile); },
       {10, 11}},
      {"kova_read_dromi_profile_msms_for_frame_v2",
       [&](auto&, auto& out) {
         return kova_read_dromi_profile_msms_for_frame_v2(handle_, 2, collectIdentifiedProfile, &out);
       },
       {20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Spectrum> gotLines;
    std::vector<Profile> gotProfiles;
    plainLines = &gotLines;
    plainProfiles = &gotProfiles;
    ASSERT_EQ(c.call(gotLines, gotProfiles), 1u) << frameError();
    const bool profile = std::string(c.name).find("profile") != std::string::npos;
    ASSERT_EQ(profile ? gotProfiles.size() : gotLines.size(), c.ids.size());
    ASSERT_TRUE(profile ? gotLines.empty() : gotProfiles.empty());
    for (std::size_t k = 0; k < c.ids.size(); ++k) {
      const std::int64_t id = c.ids[k];
      if (profile) {
        EXPECT_EQ(gotProfiles[k].id, id);
        ASSERT_EQ(gotProfiles[k].values.size(), kSamples) << id;
        std::map<std::size_t, std::int32_t> filled;
        for (std::size_t i = 0; i < kSamples; ++i)
          if (gotProfiles[k].values[i] != 0) filled[i] = gotProfiles[k].values[i];
        EXPECT_EQ(filled, profiles.at(id)) << id;
        continue;
      }
      const Spectrum& got = gotLines[k];
      EXPECT_EQ(got.id, id);
      const auto& expected = lines.at(id);
      ASSERT_EQ(got.mz.size(), expected.size()) << id;
      ASSERT_EQ(got.intensity.size(), expected.size()) << id;
      for (std::size_t p = 0; p < expected.size(); ++p) {
        // The lookup table that stands in for the calibration errs by at most 1e-6.
        EXPECT_NEAR(got.mz[p], expected[p].first, 2e-6) << id;
        EXPECT_EQ(got.intensity[p], expected[p].second) << id;
      }
    }
  }
}

// The resolution of the centroided frame spectrum, when the caller gives
// none, is 1 / PeakWidthEstimateValue when PeakWidthEstimateType is present
// and not 0, else 40000. It shows in two pairs of peaks of 20, at indices d
// and d + 2 for d = 25000 and d = 50000. Index i has a window of width 1
// while i <= 2 * resolution, else of width 3 (up to 6 * resolution). In
// width 1 a pair stays apart, the first peak with a window sum of both, the
// second with its own; in width 3 it merges into one peak at d + 1 whose
// window sum holds both. So at 10000 both pairs merge, at 20000 only the
// second one does, and at 40000 neither does.
TEST_F(AnalysisTest, DefaultResolutionComesFromThePeakWidthEstimate) {
  constexpr auto kAbsent = "absent";
  using Peaks = std::vector<std::pair<double, float>>;
  // m/z = d^2 / 250000.
  const auto mz = [](double d) { return d * d / 250000; };
  const auto merged = [&](double d) { return Peaks{{mz(d + 1), 40}}; };
  const auto apart = [&](double d) { return Peaks{{mz(d), 40}, {mz(d + 2), 20}}; };
  const auto join = [](Peaks a, const Peaks& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Peaks at10000 = join(merged(25000), merged(50000));
  const Peaks at20000 = join(apart(25000), merged(50000));
  const Peaks at40000 = join(apart(25000), apart(50000));
  const struct {
    std::optional<std::string> type;   // kAbsent: no row
    std::optional<std::string> value;  // nullopt: NULL
    const Peaks& peaks;
  } cases[] = {
      {"1", "0.0001", at10000},           // 1 / value
      {"2", "0.0001", at10000},           // any type but 0
      {"1", "0.00005", at20000},          // 1 / value
      {"0", "0.0001", at40000},           // type 0
      {kAbsent, "0.0001", at40000},       // no type
      {std::nullopt, "0.0001", at40000},  // a NULL type
      {"1", kAbsent, at40000},            // no value
      {"1", std::nullopt, at40000},       // a NULL value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.value_or("NULL") + ", " + c.value.value_or("NULL"));
    kova_test::Analysis analysis;
    analysis.mzCalibrations = {linearCalibration(1, 1e8)};
    analysis.frames.emplace_back().scans = {{{25000, 20}, {25002, 20}, {50000, 20}, {50002, 20}}};
    const std::pair<const char*, const std::optional<std::string>&> metadata[] = {{"PeakWidthEstimateType", c.type},
                                                                                  {"PeakWidthEstimateValue", c.value}};
    for (const auto& [key, value] : metadata) {
      if (value == kAbsent)
        analysis.omittedMetadata.emplace_back(key);
      else
        analysis.metadata[key] = value;
    }
    kova_test::writeAnalysis(folder_, analysis);
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    ASSERT_NE(handle, 0u) << frameError();
    std::vector<Spectrum> spectra;
    EXPECT_EQ(kova_extract_centroided_spectrum_for_frame_v2(handle, 1, 0, 1, collectLine, &spectra), 1u)
        << frameError();
    kova_close(handle);
    ASSERT_EQ(spectra.size(), 1u);
    ASSERT_EQ(spectra[0].mz.size(), c.peaks.size());
    for (std::size_t p = 0; p < c.peaks.size(); ++p) {
      EXPECT_NEAR(spectra[0].mz[p], c.peaks[p].first, 2e-6);
      EXPECT_EQ(spectra[0].intensity[p], c.peaks[p].second);
    }
  }
}

}  // namespace
