/*
 * Runs the spectra reader over generated analyses whose precursors are spread over MS/MS frames,
 * and compares the delivered spectra with sums taken directly from the generated peaks. One window
 * table drives both sides: dromiAnalysis turns it into stored frames, precursors and windows, and
 * expectedProfile reads the same rows to build the reference. Further tests cover selection by id
 * and by parent time, refused data, recovery after a failed read, and a read of 100,000
 * precursors.
 */
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_spectra.h"
#include "kova-spectra-reader/dromi_msms_spectra_reader.h"

namespace {

using kova_spectra_test::denseCentroids;
using kova_spectra_test::LineSpectrum;
using kova_spectra_test::plainSum;
using kova_spectra_test::ProfileSpectrum;
using ovra::io::algorithms::DromiMsmsSpectraReader;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::uint32_t kNumSamples = 2500;
constexpr std::uint32_t kScans = 6;
constexpr double kResolution = 15000;

std::vector<kova_test::Scan> randomScans(std::mt19937& rng) {
  std::vector<kova_test::Scan> scans(kScans);
  for (auto& scan : scans) {
    std::vector<std::uint32_t> indices;
    for (int peak = 0; peak < 6; ++peak) {
      // rng() % 2380 gives at most 2379, so centres run from 10 to 2389 and peaks from 7 to 2392.
      // The subtraction below cannot wrap, and the top index plus 100 is 2492, still below
      // kNumSamples, so no profile grows past that length.
      const std::uint32_t centre = 10 + static_cast<std::uint32_t>(rng() % (kNumSamples - 120));
      for (std::uint32_t k = centre - 3; k <= centre + 3; ++k) indices.push_back(k);
    }
    // Peaks in a scan can overlap; sorting before unique removes every repeated index and leaves
    // the rest ascending.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const auto index : indices) scan.push_back({index, static_cast<std::uint32_t>(1 + rng() % 100)});
  }
  return scans;
}

// One row ties a precursor to one MS/MS frame, so a precursor in three frames needs three rows.
// The scans run from begin up to but not including end.
struct Window {
  std::int64_t precursor, parent, frame;
  std::uint32_t begin, end;
};

// Two MS1 parents with different calibrations; MS/MS frames 12 to 15 carry
// the first parent's calibration.
//   precursor 5 (parent 1): frames 12, 15, 13 (stored in that order), scans [1, 4)
//   precursors 7 and 6 (parent 1): frame 14 only
//   precursor 8 (parent 2): frames 12 and 13, scans [0, 2)
kova_test::Analysis dromiAnalysis(const std::vector<Window>& windows) {
  // The fixed seed makes every call generate the same peaks, whatever windows are passed.
  std::mt19937 rng(7);
  kova_test::Analysis analysis;
  analysis.digitizerNumSamples = kNumSamples;
  auto second = analysis.mzCalibrations.front();
  second.id = 2;
  second.c[0] = 420.0;
  analysis.mzCalibrations.push_back(second);
  for (const std::int64_t id : {1, 2, 12, 13, 14, 15}) {
    auto& frame = analysis.frames.emplace_back();
    frame.id = id;
    frame.msMsType = id > 2 ? kova_test::kDromiMsMsFrame : kova_test::kMs1Frame;
    frame.mzCalibration = id == 2 ? 2 : 1;
    frame.scans = randomScans(rng);
  }
  // The precursor row is added at the first window that names it. Later windows of the same
  // precursor add just a window row, so the parent given in the first one counts.
  for (const auto& w : windows) {
    if (std::none_of(analysis.precursors.begin(), analysis.precursors.end(),
                     [&](const kova_test::Precursor& p) { return p.id == w.precursor; }))
      analysis.precursors.push_back({.id = w.precursor, .parent = w.parent});
    analysis.msMsWindows.push_back(
        {.frame = w.frame, .precursor = w.precursor, .scanNumBegin = w.begin, .scanNumEnd = w.end});
  }
  return analysis;
}

const std::vector<Window> kWindows = {
    {5, 1, 12, 1, 4}, {5, 1, 15, 1, 4}, {5, 1, 13, 1, 4}, {7, 1, 14, 2, 5},
    {6, 1, 14, 0, 3}, {8, 2, 12, 0, 2}, {8, 2, 13, 0, 2},
};

// The calibration follows the parent, not the frames summed: precursor 8 lies in frames 12 and 13,
// which carry calibration 1, yet its m/z values must follow calibration 2 of parent 2.
const kova_test::MzCalibration& calibrationOf(const kova_test::Analysis& analysis, std::int64_t precursor) {
  return analysis.mzCalibrations.at(precursor == 8 ? 1 : 0);
}

class DromiSpectra : public kova_spectra_test::SpectraFixture {
 protected:
  const kova_test::Analysis analysis_ = dromiAnalysis(kWindows);

  // The plain sum of a precursor's scan range over its frames.
  std::vector<std::int32_t> expectedProfile(std::int64_t precursor) const {
    std::vector<std::int64_t> frames;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    for (const auto& w : kWindows)
      if (w.precursor == precursor) {
        // All rows of a precursor in kWindows hold the same scan range, so overwriting begin and
        // end keeps that range. For precursor 5 the result is the sum of scans 1 to 3 over frames
        // 12, 15 and 13.
        frames.push_back(w.frame);
        begin = w.begin;
        end = w.end;
      }
    return plainSum(analysis_, frames, begin, end, kNumSamples);
  }
};

TEST_F(DromiSpectra, DeliversEachPrecursorOnceRightAfterItsLastFrame) {
  DromiMsmsSpectraReader spectra(open(analysis_));
  std::vector<ProfileSpectrum> delivered;
  spectra.readProfileSpectra(std::vector<std::int64_t>{5, 6, 7, 8}, kResolution,
                             kova_spectra_test::profileCollector(delivered));
  // 8 is done after frame 13, 6 and 7 (ascending) after frame 14, 5 after 15.
  ASSERT_EQ(delivered.size(), 4u);
  std::vector<std::int64_t> order;
  for (const auto& spectrum : delivered) {
    order.push_back(spectrum.id);
    EXPECT_EQ(spectrum.intensities, expectedProfile(spectrum.id)) << "precursor " << spectrum.id;
  }
  EXPECT_THAT(order, ElementsAre(8, 6, 7, 5));
}

TEST_F(DromiSpectra, LineSpectraAreInTheParentCalibration) {
  for (const bool approximate : {false, true}) {
    DromiMsmsSpectraReader spectra(open(analysis_, approximate));
    std::vector<LineSpectrum> delivered;
    spectra.readLineSpectra(std::vector<std::int64_t>{5, 6, 7, 8}, kResolution, true,
                            kova_spectra_test::lineCollector(delivered));
    ASSERT_EQ(delivered.size(), 4u);
    for (const auto& line : delivered) {
      const auto& calibration = calibrationOf(analysis_, line.id);
      // The reference sweep runs on the same sums, so heights and window sums must match exactly
      // as floats. The m/z values are converted back to TOF indices and compared with a tolerance,
      // which is wider when the reader uses the approximate conversion.
      const auto expected = denseCentroids(expectedProfile(line.id), calibration, kResolution);
      EXPECT_EQ(line.heights, expected.heights) << "precursor " << line.id;
      EXPECT_EQ(line.windowSums, expected.areas) << "precursor " << line.id;
      ASSERT_EQ(line.mz.size(), expected.positions.size()) << "precursor " << line.id;
      // Without this, two empty results would pass all the comparisons.
      EXPECT_FALSE(line.mz.empty());
      for (std::size_t k = 0; k < line.mz.size(); ++k)
        EXPECT_NEAR(kova_test::sampleIndexOfMz(calibration, line.mz[k]), expected.positions[k],
                    approximate ? 1e-3 : 1e-7)
            << "precursor " << line.id;
    }
  }
}

TEST_F(DromiSpectra, SelectsThePrecursorsListed) {
  DromiMsmsSpectraReader spectra(open(analysis_));
  // An absent list means all precursors, an empty list means none, and the unknown id 999 is
  // passed over without an error. Delivery follows the last frame of each precursor: 8 ends in
  // frame 13, 6 and 7 in frame 14, and 5 in frame 15.
  const struct {
    std::optional<std::vector<std::int64_t>> ids;
    std::vector<std::int64_t> delivered;
  } cases[] = {
      {std::vector<std::int64_t>{}, {}},
      {std::vector<std::int64_t>{999}, {}},
      {std::vector<std::int64_t>{7, 999, 5}, {7, 5}},
      {std::nullopt, {8, 6, 7, 5}},
  };
  for (const auto& c : cases) {
    std::vector<ProfileSpectrum> delivered;
    spectra.readProfileSpectra(c.ids, kResolution, kova_spectra_test::profileCollector(delivered));
    std::vector<std::int64_t> ids;
    for (const auto& spectrum : delivered) ids.push_back(spectrum.id);
    EXPECT_EQ(ids, c.delivered);
  }
}

TEST_F(DromiSpectra, RefusesAnalysesWithoutPrecursorsAndChangingScanRanges) {
  auto withoutTables = analysis_;
  withoutTables.precursorTables = false;
  auto mismatch = dromiAnalysis({{5, 1, 12, 1, 4}, {5, 1, 13, 1, 5}});
  const struct {
    const kova_test::Analysis* analysis;
    const char* message;
  } cases[] = {
      {&withoutTables, "No Precursor table found. This is not a DROMI analysis"},
      {&mismatch, "Invalid data, precursor scan ranges have to be identical for every frame, mismatch for precursor 5"},
  };
  for (const auto& c : cases) {
    DromiMsmsSpectraReader spectra(open(*c.analysis));
    int calls = 0;
    EXPECT_THAT([&] { spectra.readLineSpectra(std::nullopt, kResolution, true, [&](auto&&...) { ++calls; }); },
                ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    // Both errors must come before the first spectrum is delivered.
    EXPECT_EQ(calls, 0);
  }
}

// A time range selects the precursors whose parent frame lies in it (frame
// times default to their ids in seconds).
TEST_F(DromiSpectra, ATimeRangeSelectsByParentTime) {
  auto& reader = open(analysis_);
  // The parents lie at 1 s and 2 s. The range 0.5 to 1.0 still takes parent 1, so the upper bound
  // is inclusive, and 3.0 to 9.0 holds no parent and gives an empty result.
  const struct {
    double lo, hi;
    std::vector<std::int64_t> precursors;
  } cases[] = {{1.5, 2.5, {8}}, {0.5, 1.0, {5, 6, 7}}, {0.5, 3.0, {5, 6, 7, 8}}, {3.0, 9.0, {}}};
  for (const auto& c : cases) {
    const auto prepared =
        ovra::io::algorithms::preparePrecursors(reader, kResolution, std::nullopt, std::pair{c.lo, c.hi});
    std::vector<std::int64_t> ids;
    for (const auto& entry : prepared.accumulators) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.precursors) << c.lo << " to " << c.hi;
  }
}

// A failing callback or a damaged frame ends the read with its text; the
// reader then serves the next read as before.
TEST_F(DromiSpectra, AFailureEndsTheReadAndLeavesTheReaderUsable) {
  auto damaged = analysis_;
  for (auto& frame : damaged.frames)
    if (frame.id == 14) frame.payload = kova_test::Bytes(5, 0xff);
  DromiMsmsSpectraReader spectra(open(damaged));
  std::vector<std::int64_t> delivered;
  const auto collect = [&](std::int64_t id, auto&&...) { delivered.push_back(id); };
  EXPECT_THAT([&] { spectra.readLineSpectra(std::nullopt, kResolution, true, collect); },
              ThrowsMessage<ovra::io::kova::CorruptDataError>(HasSubstr("FrameId=14")));
  // Precursor 8 ends with frame 13, so it is delivered before frame 14 fails; 6, 7 and 5 need
  // frame 14 or a later one and never arrive.
  EXPECT_THAT(delivered, ElementsAre(8));

  const auto refuse = [](std::int64_t, auto&&...) { throw std::runtime_error("client gives up"); };
  EXPECT_THAT([&] { spectra.readLineSpectra(std::vector<std::int64_t>{8}, kResolution, true, refuse); },
              ThrowsMessage<std::runtime_error>(StrEq("client gives up")));

  std::vector<ProfileSpectrum> profiles;
  // Precursors 5 and 8 use frames 12, 13 and 15, so this read on the same reader object does not
  // need the damaged frame 14, and the undamaged analysis_ still gives the right reference for
  // both.
  spectra.readProfileSpectra(std::vector<std::int64_t>{5, 8}, kResolution,
                             kova_spectra_test::profileCollector(profiles));
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].intensities, expectedProfile(8));
  EXPECT_EQ(profiles[1].intensities, expectedProfile(5));
}

}  // namespace

namespace {

// A whole acquisition's precursors in one read: 100,000 precursors, each in
// two consecutive MS/MS frames of 100.
TEST_F(DromiSpectra, HundredThousandPrecursorsInOneRead) {
  constexpr std::int64_t kPrecursors = 100000;
  constexpr std::int64_t kPerFrame = 100;
  constexpr std::int64_t kFirstMsMs = 2;
  kova_test::Analysis analysis;
  analysis.digitizerNumSamples = kNumSamples;
  analysis.frames.emplace_back().scans = {{{10, 1}}};
  // Each precursor also uses the frame after its first one, so the last group needs one more:
  // 100000 / 100 + 1 = 1001 MS/MS frames.
  const std::int64_t msMsFrames = kPrecursors / kPerFrame + 1;
  for (std::int64_t f = 0; f < msMsFrames; ++f) {
    auto& frame = analysis.frames.emplace_back();
    frame.msMsType = kova_test::kDromiMsMsFrame;
    for (std::int64_t s = 0; s < kPerFrame; ++s)
      frame.scans.push_back({{static_cast<std::uint32_t>(100 + 10 * s), static_cast<std::uint32_t>(1 + f)}});
  }
  std::vector<std::int64_t> ids;
  for (std::int64_t id = 1; id <= kPrecursors; ++id) {
    analysis.precursors.push_back({.id = id, .parent = 1});
    // Precursor 250 gets frame 2 + 249 / 100 = 4 and scan 49, and its second window lies in frame
    // 5. These are positions 2 and 3 among the MS/MS frames, with intensities 3 and 4, so the
    // expected sum is 7 = 2 * 2 + 3.
    const std::int64_t frame = kFirstMsMs + (id - 1) / kPerFrame;
    const auto scan = static_cast<std::uint32_t>((id - 1) % kPerFrame);
    for (const std::int64_t f : {frame, frame + 1})
      analysis.msMsWindows.push_back({.frame = f, .precursor = id, .scanNumBegin = scan, .scanNumEnd = scan + 1});
    ids.push_back(id);
  }
  DromiMsmsSpectraReader spectra(open(analysis));
  std::int64_t delivered = 0;
  std::int64_t wrong = 0;
  spectra.readLineSpectra(ids, kResolution, true,
                          [&](std::int64_t id, std::span<const double> mz, std::span<const float> heights,
                              std::span<const float> windowSums) {
                            ++delivered;
                            // One lone peak, summed over its two frames: f + 1 and f + 2 for the frames'
                            // positions f and f + 1 among the MS/MS frames.
                            const auto f = static_cast<float>((id - 1) / kPerFrame);
                            // The size test comes first so that heights[0] and windowSums[0] are
                            // not read when no peak was found. The largest sum is 2 * 999 + 3 =
                            // 2001, which a float holds exactly.
                            if (mz.size() != 1 || heights[0] != 2 * f + 3 || windowSums[0] != 2 * f + 3) ++wrong;
                          });
  EXPECT_EQ(delivered, kPrecursors);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
