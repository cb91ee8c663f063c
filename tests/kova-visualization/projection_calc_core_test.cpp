/*
 * Feeds hand-made peak lists through a projection core and checks where their intensity ends up.
 * makeCore sets up fixed axes, makeFrame packs nested lists into the frame's flat arrays, and
 * addFrameA and addFrameB add known peaks whose target cells can be worked out by hand. Adding a
 * frame updates the spectrum, mobilogram, chromatogram and three sum images together; the mean
 * images and line plots are then derived from those sums on request. Most inputs are small binary
 * fractions, so the sums come out exact and can be compared without a tolerance.
 */
#include "kova-visualization/projection_calc_core.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kova-visualization/linear_calibrations.h"

namespace {

using namespace ovra::algorithm::kova_projections;
using kova_visualization_test::LinearMobilityCalibration;
using kova_visualization_test::LinearMzCalibration;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using Peak = std::pair<double, float>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The core's axes: TOF indices 0 to 9 at m/z 100 to 109, scans 0 to 7 at
// 1/K0 2 down to 1.125. With these sides
//   mobility x m/z columns: indices {0, 1} {2, 3} {4, 5} {6, 7} {8, 9}
//   rt x m/z columns:       indices {0 .. 4} {5 .. 9}
//   mobility x m/z rows:    scans {7} {5, 6} {3, 4} {0, 1, 2}
//   rt x mobility columns:  scans {5, 6, 7} {0 .. 4}
// and the 10 rt x m/z rows and 5 rt x mobility rows are 1 and 2 time units high.
const SideLengths kSides = {5, 2, 10, 2, 4, 5};
const Range kRt = {0, 10};
const Range kMobility = {1, 2};
const Range kMz = {100, 110};
// Differs from kRt at both ends, so the 0.5 that latestTime() starts with can only come from these
// bounds and not from the retention time range.
const Range kTimeBounds = {0.5, 10.5};

// Scan s has 1/K0 = 2 - 0.125 s, so scan 7 is at 1.125 and scan 8 would be exactly 1, the low end
// of kMobility. A new object is made per call because the core takes ownership of the pointer.
std::unique_ptr<LinearMobilityCalibration> coreMobility() {
  return std::make_unique<LinearMobilityCalibration>(2, -0.125);
}
std::shared_ptr<LinearMzCalibration> coreMz() { return std::make_shared<LinearMzCalibration>(100, 1); }

// The core takes two calibrations of its own here. Frames bring theirs separately through
// addFrame, which is what lets a test shift a frame against these axes.
ProjectionCalcCore makeCore(const SideLengths& sides = kSides) {
  return ProjectionCalcCore(kRt, kMobility, kMz, kTimeBounds, sides, coreMobility(), coreMz());
}

// Turns nested lists into the flat layout of a frame: the peaks of scan j lie at positions
// scanOffsets[j] up to, but not including, scanOffsets[j + 1]. Scans of 2, 0 and 1 peaks give the
// offsets 0, 2, 2, 3. An empty scan is thus two equal offsets, which lets a test leave a gap
// between scans.
ProjectionFrame makeFrame(const std::vector<std::vector<Peak>>& scans) {
  ProjectionFrame frame(scans.size(), 0, true);
  std::uint64_t peaks = 0;
  // The peaks are counted ahead of the copy because the arrays must have their size before the
  // loop below writes to them.
  for (const auto& scan : scans) peaks += scan.size();
  frame.tryEnsureAllocation(scans.size(), peaks);
  frame.scanCount = scans.size();
  std::uint64_t k = 0;
  for (std::size_t j = 0; j < scans.size(); ++j) {
    frame.scanOffsets[j] = k;
    for (const auto& [index, intensity] : scans[j]) {
      frame.indices[k] = index;
      frame.intensities[k] = intensity;
      ++k;
    }
  }
  // Closes the last scan. Without this entry its peaks would have no end, so scanOffsets needs one
  // entry more than there are scans.
  frame.scanOffsets[scans.size()] = k;
  return frame;
}

// Images are addressed as (x, y), so this fixes x and walks y from row 0. In the retention time
// images that is rising time; in the mobility x m/z image row 0 holds the highest scan.
template <class Picture>
std::vector<float> column(const Picture& image, std::size_t x) {
  std::vector<float> values;
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height()); ++y) values.push_back(image(x, y));
  return values;
}

// Used next to checks of single cells: if the total equals what those cells hold, no non-negative
// share can have landed anywhere else.
template <class Picture>
float sum(const Picture& image) {
  float total = 0;
  for (const float v : image.data()) total += v;
  return total;
}

// Frame A: one peak of 8 at core index 4 and core scan 2 (same calibrations as
// the core), time 3: rt x m/z row 3, rt x mobility row 1.
void addFrameA(ProjectionCalcCore& core) {
  // The frame holds a single scan, and the fourth argument is the number of that first scan, which
  // places it at scan 2. Both calibrations are temporaries that die at the end of this statement,
  // so addFrame must be done with them when it returns.
  core.addFrame(makeFrame({{{4.0, 8.0f}}}), *coreMobility(), *coreMz(), 2, 3.0);
}

// Frame B: its scans sit a quarter scan below the core's, so frame scan 4 lands
// at core scan 4.25 (lower weight 0.75); one peak of 16 at index 5.25 (lower
// weight 0.75), time 7.5: rt x m/z row 7, rt x mobility row 3.
void addFrameB(ProjectionCalcCore& core) {
  // Frame scan 4 has 1/K0 = 1.96875 - 4 * 0.125 = 1.46875. On the core's axis that is (2 -
  // 1.46875) / 0.125 = 4.25.
  const LinearMobilityCalibration mobility(1.96875, -0.125);
  core.addFrame(makeFrame({{{5.25, 16.0f}}}), mobility, *coreMz(), 4, 7.5);
}

TEST(ProjectionCalcCore, BuildsTheAxesOfTheReferenceFrame) {
  const ProjectionCalcCore core = makeCore();
  // Index 10 would sit exactly at m/z 110 and scan 8 exactly at 1/K0 = 1. Neither gets a bin,
  // which is why the sizes are 10 and 8 and not 11 and 9.
  EXPECT_EQ(core.firstIndex(), 0);
  EXPECT_EQ(core.spectrum().size(), 10u);
  EXPECT_EQ(core.firstScan(), 0);
  EXPECT_EQ(core.mobilogram().size(), 8u);
  EXPECT_TRUE(core.useLatestTime());
  EXPECT_EQ(core.latestTime(), 0.5);
  EXPECT_EQ(core.mobMzSums().width(), 5);
  EXPECT_EQ(core.mobMzSums().height(), 4);
  EXPECT_EQ(core.rtMzSums().width(), 2);
  EXPECT_EQ(core.rtMzSums().height(), 10);
  EXPECT_EQ(core.rtMobSums().width(), 2);
  EXPECT_EQ(core.rtMobSums().height(), 5);

  // The bounds are at indices 0.5 and 3.2, and just the whole indices between them get a bin.
  // firstIndex() is then 1, so spectrum()[0] stands for index 1 and not for index 0.
  const ProjectionCalcCore shifted(kRt, kMobility, {100.5, 103.2}, kTimeBounds, kSides, coreMobility(), coreMz());
  EXPECT_EQ(shifted.firstIndex(), 1);
  EXPECT_EQ(shifted.spectrum().size(), 3u) << "indices 1 to 3";
}

TEST(ProjectionCalcCore, RefusesBadSideLengths) {
  const struct {
    // Valid sides run from 1 to 65535 inclusive; the cases sit on both limits and just past them.
    std::int32_t side;
    bool accepted;
  } cases[] = {{65535, true}, {1, true}, {65536, false}, {0, false}, {-1, false}};
  for (const auto& c : cases) {
    const SideLengths sides = {1, 1, 1, 1, 1, c.side};
    const auto build = [&] { makeCore(sides); };
    // initEmpty takes no ranges or calibrations but has to apply the same side check with the same
    // message as the constructor.
    const auto buildEmpty = [&] { ProjectionCalcCore::initEmpty(sides); };
    if (c.accepted) {
      EXPECT_NO_THROW(build());
      EXPECT_NO_THROW(buildEmpty());
      continue;
    }
    EXPECT_THAT(build, ThrowsMessage<std::logic_error>(StrEq("ProjectionCalcCore: bad projection side length")));
    EXPECT_THAT(buildEmpty, ThrowsMessage<std::logic_error>(StrEq("ProjectionCalcCore: bad projection side length")));
  }
}

TEST(ProjectionCalcCore, RefusesRangesItCannotBin) {
  // One text serves the three ranges, so the message does not tell which of them held the NaN or
  // the infinity.
  const std::string notFinite = "ProjectionCalcCore: range is not finite";
  const struct {
    Range rt, mobility, mz;
    // Varied to overrun the scan limit without touching the range: 1/K0 from 1 to 2 at 1e-9 per
    // scan is about a billion scans. The m/z case overruns its limit by the smallest step instead,
    // 67108865 indices at 1 per index.
    double mobilityPerScan;
    std::string message;
  } cases[] = {
      {{kNaN, 10}, kMobility, kMz, -0.125, notFinite},
      {kRt, {1, kInfinity}, kMz, -0.125, notFinite},
      {kRt, kMobility, {-kInfinity, 110}, -0.125, notFinite},
      {kRt,
       kMobility,
       {100, 100 + 67108865.0},
       -0.125,
       "ProjectionCalcCore: the m/z range spans more than 67108864 TOF indices"},
      {kRt, kMobility, kMz, -1e-9, "ProjectionCalcCore: the mobility range spans more than 67108864 scans"},
  };
  for (const auto& c : cases)
    EXPECT_THAT(
        [&] {
          ProjectionCalcCore(c.rt, c.mobility, c.mz, kTimeBounds, kSides,
                             std::make_unique<LinearMobilityCalibration>(2, c.mobilityPerScan), coreMz());
        },
        ThrowsMessage<std::logic_error>(StrEq(c.message)));
  EXPECT_THAT([] { ProjectionCalcCore(kRt, kMobility, kMz, kTimeBounds, kSides, nullptr, coreMz()); },
              ThrowsMessage<std::logic_error>(StrEq("No mobility trafo available.")));
  EXPECT_THAT([] { ProjectionCalcCore(kRt, kMobility, kMz, kTimeBounds, kSides, coreMobility(), nullptr); },
              ThrowsMessage<std::logic_error>(StrEq("No m/z trafo available.")));
}

TEST(ProjectionCalcCore, PutsAPeakOnWholeIndexAndScanIntoOneCellOfEachImage) {
  ProjectionCalcCore core = makeCore();
  addFrameA(core);
  // A whole index has weight 1 for itself and 0 for its neighbour, so the 8 is not split. The same
  // holds for the whole scan in the mobilogram.
  EXPECT_THAT(core.spectrum(), ElementsAre(0, 0, 0, 0, 8, 0, 0, 0, 0, 0));
  EXPECT_THAT(core.mobilogram(), ElementsAre(0, 0, 8, 0, 0, 0, 0, 0));
  EXPECT_EQ(core.mobMzSums()(2, 3), 8.0f);
  EXPECT_EQ(core.rtMzSums()(0, 3), 8.0f);
  EXPECT_EQ(core.rtMobSums()(1, 1), 8.0f);
  for (const SumImage* image : {&core.mobMzSums(), &core.rtMzSums(), &core.rtMobSums()})
    EXPECT_EQ(sum(*image), 8.0f) << "nothing anywhere else";
  ASSERT_EQ(core.chromatogram().size(), 1u);
  EXPECT_EQ(core.chromatogram()[0].time, 3.0f);
  EXPECT_EQ(core.chromatogram()[0].total, 8.0f);
  EXPECT_EQ(core.latestTime(), 3.0);
}

TEST(ProjectionCalcCore, SharesAPeakBetweenNeighbouringIndicesAndScans) {
  ProjectionCalcCore core = makeCore();
  addFrameB(core);
  // Index 5.25 gives 16 * 0.75 = 12 to index 5 and 4 to index 6. The split between scans does not
  // show here because both scan shares add up in the same index.
  EXPECT_THAT(core.spectrum(), ElementsAre(0, 0, 0, 0, 0, 12, 4, 0, 0, 0));
  EXPECT_THAT(core.mobilogram(), ElementsAre(0, 0, 0, 0, 12, 4, 0, 0));
  // Index 5 is in m/z column 2, index 6 in column 3; scan 4 in mobility row 2,
  // scan 5 in row 1.
  EXPECT_THAT(column(core.mobMzSums(), 2), ElementsAre(0, 16 * 0.25f * 0.75f, 16 * 0.75f * 0.75f, 0));
  // The cells of the two columns are products of both weights: 3 and 9 in column 2, 1 and 3 in
  // column 3. Together they give back the full 16.
  EXPECT_THAT(column(core.mobMzSums(), 3), ElementsAre(0, 16 * 0.25f * 0.25f, 16 * 0.75f * 0.25f, 0));
  // Indices 5 and 6 both belong to m/z column 1 of this coarser image, so the two shares meet
  // again in one cell.
  EXPECT_EQ(core.rtMzSums()(1, 7), 16.0f);
  // Scan 5 lies in mobility column 0, scan 4 in column 1.
  EXPECT_EQ(core.rtMobSums()(0, 3), 4.0f);
  EXPECT_EQ(core.rtMobSums()(1, 3), 12.0f);
}

TEST(ProjectionCalcCore, MapsFrameIndicesOntoTheCoreCalibration) {
  const struct {
    // A frame index i has the mass massAtZero + massPerIndex * i, and the core index with that
    // mass receives the peak. For 100, 2 and 2.5 the mass is 105, which is core index 5.
    double massAtZero, massPerIndex, frameIndex;
    std::vector<float> spectrum;
  } cases[] = {
      // Same calibration: index for index.
      {100, 1, 4, {0, 0, 0, 0, 8, 0, 0, 0, 0, 0}},
      // Frame index 6 has the mass of core index 4.
      {98, 1, 6, {0, 0, 0, 0, 8, 0, 0, 0, 0, 0}},
      // Twice the mass per index: frame index 2.5 is core index 5.
      {100, 2, 2.5, {0, 0, 0, 0, 0, 8, 0, 0, 0, 0}},
      // All ten masses at one frame index: no fit, the frame stays unshifted.
      {100, kInfinity, 3, {0, 0, 0, 8, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ProjectionCalcCore core = makeCore();
    const LinearMzCalibration frameMz(c.massAtZero, c.massPerIndex);
    core.addFrame(makeFrame({{{c.frameIndex, 8.0f}}}), *coreMobility(), frameMz, 2, 3.0);
    EXPECT_THAT(core.spectrum(), ElementsAreArray(c.spectrum)) << c.massAtZero << " + " << c.massPerIndex << " i";
  }
}

TEST(ProjectionCalcCore, SkipsWhatMissesTheAxesButCountsItInTheTotals) {
  ProjectionCalcCore core = makeCore();
  // Scan 0: half of index -0.25 and index 9.5 fall off the axis, index 50 all of it.
  // Frame scan 20 is off the mobility axis.
  std::vector<std::vector<Peak>> scans(21);
  // Of the 8 at -0.25, index 0 takes 0.75, that is 6, and the 2 meant for index -1 are lost. Of
  // the 8 at 9.5, index 9 takes 4 and the 4 for index 10 are lost.
  scans[0] = {{-0.25, 8.0f}, {9.5, 8.0f}, {50, 2.0f}};
  scans[20] = {{1, 4.0f}};
  core.addFrame(makeFrame(scans), *coreMobility(), *coreMz(), 0, 3.0);
  // The 4 at index 1 comes from frame scan 20: the spectrum needs a valid index but no valid scan.
  EXPECT_THAT(core.spectrum(), ElementsAre(6, 4, 0, 0, 0, 0, 0, 0, 0, 4));
  // The mobilogram is the mirror case. It takes the full 8 + 8 + 2 of scan 0, including what fell
  // off the m/z axis.
  EXPECT_THAT(core.mobilogram(), ElementsAre(18, 0, 0, 0, 0, 0, 0, 0));
  // This image needs both axes, so 6 + 4 from scan 0 remain. The next one ignores mobility and
  // gains the 4 of scan 20; the one after ignores m/z and matches the mobilogram's 18.
  EXPECT_EQ(sum(core.mobMzSums()), 10.0f);
  EXPECT_EQ(sum(core.rtMzSums()), 14.0f);
  EXPECT_EQ(sum(core.rtMobSums()), 18.0f);
  // The chromatogram applies neither axis: 8 + 8 + 2 + 4.
  EXPECT_EQ(core.chromatogram()[0].total, 22.0f);
}

TEST(ProjectionCalcCore, AFrameAtTheEndOfTheRangeMissesTheRetentionTimeImages) {
  ProjectionCalcCore core = makeCore();
  // Time 10 would be row 10 of rows 0 to 9, so the upper end of the range has no row. The outputs
  // without a time axis and the chromatogram still take the frame.
  core.addFrame(makeFrame({{{4.0, 8.0f}}}), *coreMobility(), *coreMz(), 2, kRt.hi);
  EXPECT_EQ(sum(core.rtMzSums()), 0.0f);
  EXPECT_EQ(sum(core.rtMobSums()), 0.0f);
  EXPECT_EQ(sum(core.mobMzSums()), 8.0f);
  EXPECT_EQ(core.spectrum()[4], 8.0f);
  EXPECT_EQ(core.mobilogram()[2], 8.0f);
  EXPECT_EQ(core.chromatogram().size(), 1u);
  // While the latest time rules, rows are blanked for that reason alone. Switching it off makes
  // the zeros below show that there is no counted row whose values could fill the others.
  core.setUseLatestTime(false);
  EXPECT_THAT(core.getRtMzImage(Transformation::None)->data(), Each(0.0f)) << "no row was counted";
}

TEST(ProjectionCalcCore, RetentionTimeImagesEndAtTheLatestFrameDuringTheFirstPass) {
  ProjectionCalcCore core = makeCore();
  // The later frame is added first, so latestTime has to stay at 7.5 when the frame at 3 follows.
  addFrameB(core);
  addFrameA(core);
  // Rows 3 and 7 are filled; rows from 7 on stay 0 while the latest time rules.
  const std::vector<float> lowDuring = {1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 0, 0, 0, 0};
  const std::vector<float> highDuring = {0, 0, 0, 0, 0, 0, 3.2f, 0, 0, 0};
  auto image = core.getRtMzImage(Transformation::None);
  EXPECT_THAT(column(*image, 0), ElementsAreArray(lowDuring));
  EXPECT_THAT(column(*image, 1), ElementsAreArray(highDuring));
  // Time 7.5 is in row 3 of this image, so rows 3 and 4 are blank for now. Row 2 is equally far
  // from the filled rows 1 and 3 and again takes the earlier one.
  auto mobility = core.getRtMobImage(Transformation::None);
  EXPECT_THAT(column(*mobility, 0), ElementsAre(0, 0, 0, 0, 0));
  EXPECT_THAT(column(*mobility, 1), ElementsAre(1.6f, 1.6f, 1.6f, 0, 0));

  // No frame is added in between: the sums are unchanged and only the cut at the latest time goes
  // away. Row 7 then shows its own values and rows 8 and 9 copy them.
  core.setUseLatestTime(false);
  image = core.getRtMzImage(Transformation::None);
  EXPECT_THAT(column(*image, 0), ElementsAre(1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 0, 0, 0, 0));
  EXPECT_THAT(column(*image, 1), ElementsAre(0, 0, 0, 0, 0, 0, 3.2f, 3.2f, 3.2f, 3.2f));
  mobility = core.getRtMobImage(Transformation::None);
  // Column 0 spans three scans and column 1 five, so frame B's shares of 4 and 12 become 4 / 3 and
  // 12 / 5 = 2.4.
  EXPECT_THAT(column(*mobility, 0), ElementsAre(0, 0, 0, 4.0f / 3.0f, 4.0f / 3.0f));
  EXPECT_THAT(column(*mobility, 1), ElementsAre(1.6f, 1.6f, 1.6f, 2.4f, 2.4f));
}

TEST(ProjectionCalcCore, MobilityMzImageIsTheMeanPerBin) {
  ProjectionCalcCore core = makeCore();
  addFrameA(core);
  const auto image = core.getMobMzImage(Transformation::SquareRoot);
  // Two indices in m/z column 2 and three scans in mobility row 3.
  EXPECT_EQ((*image)(2, 3), static_cast<float>(std::sqrt(8.0f / 6.0f)));
  // The root is taken of the mean, and cells without intensity stay 0 under it.
  EXPECT_EQ(sum(*image), (*image)(2, 3));
}

TEST(ProjectionCalcCore, PlotsSpectrumMobilogramAndChromatogram) {
  ProjectionCalcCore core = makeCore();
  addFrameB(core);
  addFrameA(core);
  // Spectrum 0 0 0 0 8 12 4 0 0 0, two indices per x pixel.
  const LinePlot spectrum = core.getSpectrumPlot(5, 12, false, Transformation::None);
  EXPECT_EQ(spectrum.maxValue, 12.0);
  EXPECT_THAT(spectrum.segments,
              ElementsAreArray({LineSegment{0, 0, 1, 0}, LineSegment{1, 0, 2, 8}, LineSegment{2, 8, 2, 12},
                                LineSegment{2, 12, 3, 4}, LineSegment{3, 0, 3, 4}, LineSegment{3, 0, 4, 0}}));
  // Mobilogram 0 0 8 0 12 4 0 0 over falling 1/K0: scan s at x pixel 8 - s.
  const LinePlot mobilogram = core.getMobilogramPlot(8, 12, false, Transformation::None);
  EXPECT_THAT(mobilogram.segments,
              ElementsAreArray({LineSegment{8, 0, 7, 0}, LineSegment{7, 0, 6, 8}, LineSegment{6, 8, 5, 0},
                                LineSegment{5, 0, 4, 12}, LineSegment{4, 12, 3, 4}, LineSegment{3, 4, 2, 0},
                                LineSegment{2, 0, 1, 0}}));
  // Added at 7.5, then 3: drawn in time order.
  const LinePlot chromatogram = core.getChromatogramPlot(10, 16, false, Transformation::None);
  EXPECT_THAT(chromatogram.segments, ElementsAreArray({LineSegment{3, 8, 7, 16}}));
}

TEST(ProjectionCalcCore, EmptyCoreGivesZeroImagesAndEmptyPlots) {
  // Six different sides show which one goes where: they are height and width pairs for the rt x
  // mobility, rt x m/z and mobility x m/z images, in that order.
  const ProjectionCalcCore core = ProjectionCalcCore::initEmpty({2, 3, 4, 5, 6, 7});
  const struct {
    std::shared_ptr<Image<float>> image;
    std::int32_t width, height;
  } images[] = {
      {core.getRtMobImage(Transformation::Logarithm), 3, 2},
      {core.getRtMzImage(Transformation::Logarithm), 5, 4},
      {core.getMobMzImage(Transformation::Logarithm), 7, 6},
  };
  for (const auto& c : images) {
    EXPECT_EQ(c.image->width(), c.width);
    EXPECT_EQ(c.image->height(), c.height);
    EXPECT_THAT(c.image->data(), Each(0.0f));
    EXPECT_EQ(c.image->data().size(), static_cast<std::size_t>(c.width * c.height));
  }
  for (const LinePlot& plot : {core.getSpectrumPlot(100, 100, false, Transformation::None),
                               core.getMobilogramPlot(100, 100, false, Transformation::None),
                               core.getChromatogramPlot(100, 100, false, Transformation::None)}) {
    // With no data there is no maximum to scale by, and the scale is then 1.
    EXPECT_EQ(plot.scale, 1.0);
    EXPECT_THAT(plot.segments, IsEmpty());
  }
  // Unlike a core built from ranges, an empty one does not start in the mode that cuts images at
  // the latest time.
  EXPECT_FALSE(core.useLatestTime());
}

TEST(ProjectionCalcCore, MoveAssignmentReplacesTheWholeCore) {
  // A default core has images of no size at all, whereas initEmpty gives zero-filled images of the
  // requested size.
  ProjectionCalcCore core;
  EXPECT_EQ(core.getMobMzImage(Transformation::None)->data().size(), 0u);
  core = makeCore();
  addFrameA(core);
  EXPECT_EQ(core.spectrum()[4], 8.0f);
  core = ProjectionCalcCore::initEmpty({1, 1, 1, 1, 1, 1});
  EXPECT_THAT(core.spectrum(), IsEmpty());
  // The replaced core had calibrations and accepted this very frame. That it is refused now shows
  // that nothing of the old state survived the assignment.
  EXPECT_THAT([&] { addFrameA(core); }, ThrowsMessage<std::logic_error>(
                                            StrEq("ProjectionCalcCore: a core without calibrations takes no frames")));
}

}  // namespace
