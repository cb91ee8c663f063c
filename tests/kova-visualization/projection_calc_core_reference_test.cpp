// Holds the core's sums against a plain reading of the binning rules, peak by
// peak and straight into memory, over many varied frames: the core's own peak
// loop is tuned for speed and must still agree to the bit.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kova-visualization/linear_calibrations.h"
#include "kova-visualization/projection_calc_core.h"

namespace {

using namespace ovra::algorithm::kova_projections;
using kova_visualization_test::LinearMobilityCalibration;
using kova_visualization_test::LinearMzCalibration;

// Larger than any side in kSides, so the upper-bound test in addPixel drops such a pixel without a
// check of its own.
constexpr std::uint16_t kNoBin = 0xFFFF;

// Sides small enough that many peaks share a pixel, and uneven, so that
// neighbouring indices and scans fall into different bins as often as not.
const SideLengths kSides = {7, 5, 9, 11, 6, 13};
const Range kRt = {0, 10};
const Range kMobility = {1, 2};
const Range kMz = {100, 160};
// Half a unit wider than kRt at both ends, while random frames run from -1 to 11, so some frames
// have no row in the images with a time axis.
const Range kTimeBounds = {-0.5, 10.5};
// 240 core indices of 0.25 m/z, 40 core scans of 0.025 1/K0 from 2 down.
constexpr double kMassPerIndex = 0.25;
constexpr double kOneOverK0PerScan = -0.025;

struct Peak {
  double index;
  float intensity;
};

// scans[j] is scan number firstScan + j. The calibration constants belong to the frame and may
// differ from the core's, which is why peaks have to be mapped onto core indices and scans.
struct Frame {
  std::vector<std::vector<Peak>> scans;
  double massAtZero;
  double massPerIndex;
  double oneOverK0AtZero;
  std::uint32_t firstScan;
  double time;
};

// The plain sums: one array per image, row by row as the core keeps them.
struct Sums {
  std::vector<float> spectrum;
  std::vector<float> mobilogram;
  std::vector<float> rtMob, rtMz, mobMz;
  std::vector<ChromatogramPoint> chromatogram;
};

// A value at the upper end would give bin number bins, so the clamp moves it into the last one:
// m/z 160 with 13 bins gives 13 and becomes 12, while 130 gives 6.5 and becomes 6.
std::uint16_t bin(std::int32_t bins, double value, Range range) {
  const double fraction = (value - range.lo) / (range.hi - range.lo);
  return static_cast<std::uint16_t>(std::clamp(static_cast<std::int32_t>(std::floor(bins * fraction)), 0, bins - 1));
}

class Reference {
 public:
  Reference(const ProjectionCalcCore& core, const LinearMzCalibration& coreMz,
            const LinearMobilityCalibration& coreMobility)
      : core_(core), coreMz_(coreMz), coreMobility_(coreMobility) {
    // The axis lengths are taken from the core, so the two sides can be compared value by value.
    // The core and both calibrations are held by reference and must outlive this object.
    sums_.spectrum.assign(core.spectrum().size(), 0.0f);
    sums_.mobilogram.assign(core.mobilogram().size(), 0.0f);
    sums_.rtMob.assign(static_cast<std::size_t>(kSides[0] * kSides[1]), 0.0f);
    sums_.rtMz.assign(static_cast<std::size_t>(kSides[2] * kSides[3]), 0.0f);
    sums_.mobMz.assign(static_cast<std::size_t>(kSides[4] * kSides[5]), 0.0f);
  }

  // The index mapping comes from the core's own fit, which is not what this
  // test holds to account.
  void add(const Frame& frame, const LinearMzCalibration& frameMz, const LinearMobilityCalibration& frameMobility,
           ProjectionCalcCore& fitter) {
    double intercept = 0;
    double slope = 0;
    // If no mapping is fitted, scale 1 and shift 0 leave the peak indices as they are.
    double scale = 1;
    double shift = 0;
    if (fitter.fitIndexMapping(coreMz_, frameMz, kMz.lo, kMz.hi, intercept, slope)) {
      // The fit describes the correction to be added to an index, not the new index. With slope
      // 0.004 and intercept 2, index 100 becomes 1.004 * 100 + 2 = 102.4.
      scale = 1 + slope;
      shift = intercept;
    }
    const std::int64_t rtMzRow = row(kSides[2], frame.time);
    const std::int64_t rtMobRow = row(kSides[0], frame.time);
    float frameTotal = 0;
    for (std::size_t j = 0; j < frame.scans.size(); ++j) {
      // The frame's scan is turned into 1/K0 and from there into a fractional core scan. With 2.01
      // at scan 0, scan 10 lies at 1.76, which is core scan 9.6.
      const double p =
          coreMobility_.oneOverK0ToScanNum(frameMobility.scanNumToOneOverK0(static_cast<double>(frame.firstScan + j)));
      const double sl = std::floor(p);
      // Weight of the lower scan: 9.6 gives 0.4 to scan 9 and leaves 0.6 for scan 10. A whole
      // number gives the lower scan everything.
      const auto ws = static_cast<float>(sl + 1 - p);
      const std::int64_t lowerScan = static_cast<std::int64_t>(sl) - core_.firstScan();
      const std::uint16_t lowerRow = scanBin(lowerScan, kSides[4]);
      const std::uint16_t upperRow = scanBin(lowerScan + 1, kSides[4]);
      float total = 0;
      for (const Peak& peak : frame.scans[j]) {
        const float v = peak.intensity;
        const double c = scale * peak.index + shift;
        const double cl = std::floor(c);
        const auto wi = static_cast<float>(cl + 1 - c);
        const std::int64_t lower = static_cast<std::int64_t>(cl) - core_.firstIndex();
        total += v;
        addAt(sums_.spectrum, lower, v * wi);
        // The upper share is the remainder, not v * (1 - wi). The two can round differently in
        // float, and since the results are compared bit by bit, the form of these expressions and
        // the order of the additions are part of the reference.
        addAt(sums_.spectrum, lower + 1, v - v * wi);
        const std::uint16_t lowerColumn = indexBin(lower, kSides[5]);
        const std::uint16_t upperColumn = indexBin(lower + 1, kSides[5]);
        // The peak is shared among four pixels by both weights. For v = 100, ws = 0.4 and wi = 0.6
        // the shares are 36, 24, 24 and 16. Several of them may hit the same pixel, where the
        // order of adding affects the rounding.
        addPixel(sums_.mobMz, kSides[5], kSides[4], lowerColumn, upperRow, v * (1 - ws) * wi);
        addPixel(sums_.mobMz, kSides[5], kSides[4], lowerColumn, lowerRow, v * ws * wi);
        addPixel(sums_.mobMz, kSides[5], kSides[4], upperColumn, upperRow, v * (1 - ws) * (1 - wi));
        addPixel(sums_.mobMz, kSides[5], kSides[4], upperColumn, lowerRow, v * ws * (1 - wi));
        // This guard is needed because addPixel tests only the upper bounds, and a row of -1 would
        // pass.
        if (rtMzRow >= 0) {
          addPixel(sums_.rtMz, kSides[3], kSides[2], indexBin(lower, kSides[3]), rtMzRow, v * wi);
          addPixel(sums_.rtMz, kSides[3], kSides[2], indexBin(lower + 1, kSides[3]), rtMzRow, v - v * wi);
        }
      }
      addAt(sums_.mobilogram, lowerScan, total * ws);
      addAt(sums_.mobilogram, lowerScan + 1, total - total * ws);
      if (rtMobRow >= 0) {
        // Here the upper scan's share is multiplied out and the lower scan gets the remainder, the
        // reverse of the mobilogram above.
        addPixel(sums_.rtMob, kSides[1], kSides[0], scanBin(lowerScan + 1, kSides[1]), rtMobRow, (1 - ws) * total);
        addPixel(sums_.rtMob, kSides[1], kSides[0], scanBin(lowerScan, kSides[1]), rtMobRow, total - (1 - ws) * total);
      }
      frameTotal += total;
    }
    // The total includes peaks that fall off the axes, and the point is added even if the frame's
    // time has no row in the images.
    sums_.chromatogram.push_back({static_cast<float>(frame.time), frameTotal});
  }

  const Sums& sums() const { return sums_; }

 private:
  // Amounts beyond either end are dropped, so a peak across the edge keeps just the share that
  // lies inside.
  static void addAt(std::vector<float>& values, std::int64_t offset, float amount) {
    if (offset >= 0 && offset < static_cast<std::int64_t>(values.size()))
      values[static_cast<std::size_t>(offset)] += amount;
  }

  static void addPixel(std::vector<float>& image, std::int32_t width, std::int32_t height, std::uint16_t x,
                       std::int64_t y, float amount) {
    if (x < width && y < height) image[static_cast<std::size_t>(y * width + x)] += amount;
  }

  // Unlike bin, this does not clamp: with height 7, time 5 gives row 3, while time 10 gives 7 and
  // therefore -1.
  std::int64_t row(std::int32_t height, double time) const {
    const double r = std::floor(height * (time - kRt.lo) / (kRt.hi - kRt.lo));
    return r >= 0 && r < height ? static_cast<std::int64_t>(r) : -1;
  }

  // The bin comes from the mass of the whole core index, not from the peak's own mass. Core index
  // 100 lies at 125, which is 5.4 of 13 bins and so column 5.
  std::uint16_t indexBin(std::int64_t offset, std::int32_t bins) const {
    if (offset < 0 || offset >= static_cast<std::int64_t>(sums_.spectrum.size())) return kNoBin;
    return bin(bins, coreMz_.IndexToMass(static_cast<int>(core_.firstIndex() + offset)), kMz);
  }

  // 1/K0 falls as scans rise, so low scans land in high bins: scan 10 lies at 1.75, which is bin 4
  // of 6.
  std::uint16_t scanBin(std::int64_t offset, std::int32_t bins) const {
    if (offset < 0 || offset >= static_cast<std::int64_t>(sums_.mobilogram.size())) return kNoBin;
    return bin(bins, coreMobility_.scanNumToOneOverK0(static_cast<double>(core_.firstScan() + offset)), kMobility);
  }

  const ProjectionCalcCore& core_;
  const LinearMzCalibration& coreMz_;
  const LinearMobilityCalibration& coreMobility_;
  Sums sums_;
};

// Runs of neighbouring indices (a peak in the data is several TOF bins wide)
// between gaps of any size, some off either end of the axis, intensities over
// six orders of magnitude so that every rounding shows. One frame in five has
// the core's calibrations, so its peaks sit on whole core indices and scans.
Frame randomFrame(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> runLength(1, 6);
  std::uniform_int_distribution<int> gap(1, 40);
  // Starts with the core's own constants; the draw below decides whether they are disturbed.
  Frame frame{{}, 100, kMassPerIndex, 2, 0, 0};
  if (unit(random) >= 0.2) {
    frame.massAtZero += (unit(random) - 0.5) * 2;
    frame.massPerIndex *= 1 + (unit(random) - 0.5) * 0.01;
    frame.oneOverK0AtZero += (unit(random) - 0.5) * 0.1;
  }
  frame.firstScan = static_cast<std::uint32_t>(unit(random) * 10);
  frame.time = -1 + unit(random) * 12;
  frame.scans.resize(static_cast<std::size_t>(20 + unit(random) * 30));
  for (auto& scan : frame.scans) {
    // A skipped scan stays in the frame without peaks, so empty scans are covered too.
    if (unit(random) < 0.2) continue;
    // Starts between -9 and 30 and goes past the 240 core indices, so both ends of the axis are
    // crossed. The index advances in the body, by one within a run and by a random gap after it.
    for (double index = -10 + gap(random); index < 260;) {
      for (int n = runLength(random); n > 0; --n, ++index)
        scan.push_back({index, static_cast<float>(std::round(std::pow(10.0, unit(random) * 6)))});
      index += gap(random);
    }
  }
  return frame;
}

// Flattens the scans into one list of peaks. Scan j owns the entries from scanOffsets[j] up to
// scanOffsets[j + 1], so two scans with 3 and 0 peaks give the offsets 0, 3, 3.
ProjectionFrame decoded(const Frame& frame) {
  std::uint64_t peaks = 0;
  for (const auto& scan : frame.scans) peaks += scan.size();
  ProjectionFrame decodedFrame(frame.scans.size(), peaks, false);
  decodedFrame.tryEnsureAllocation(frame.scans.size(), peaks);
  decodedFrame.scanCount = frame.scans.size();
  std::uint64_t k = 0;
  for (std::size_t j = 0; j < frame.scans.size(); ++j) {
    decodedFrame.scanOffsets[j] = k;
    for (const Peak& peak : frame.scans[j]) {
      decodedFrame.indices[k] = peak.index;
      decodedFrame.intensities[k] = peak.intensity;
      ++k;
    }
  }
  // The closing offset marks the end of the last scan, which has no successor to supply it.
  decodedFrame.scanOffsets[frame.scans.size()] = k;
  return decodedFrame;
}

// Comparing bytes also tells 0.0 from -0.0, which == would accept. Differences are counted to give
// one message per image instead of one per value.
void expectSameBits(const std::vector<float>& core, const std::vector<float>& reference, const char* what) {
  ASSERT_EQ(core.size(), reference.size()) << what;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < core.size(); ++i)
    if (std::memcmp(&core[i], &reference[i], sizeof(float)) != 0) ++differing;
  EXPECT_EQ(differing, 0u) << what << ": " << differing << " of " << core.size() << " values differ";
}

TEST(ProjectionCalcCoreReference, AgreesToTheBitWithAPlainPeakByPeakSum) {
  const LinearMzCalibration coreMz(100, kMassPerIndex);
  const LinearMobilityCalibration coreMobility(2, kOneOverK0PerScan);
  ProjectionCalcCore core(kRt, kMobility, kMz, kTimeBounds, kSides,
                          std::make_unique<LinearMobilityCalibration>(coreMobility),
                          std::make_shared<LinearMzCalibration>(coreMz));
  // The mapping is fitted on a separate object, so the reference's calls cannot change the state
  // of the core under test.
  ProjectionCalcCore fitter = ProjectionCalcCore::initEmpty(kSides);
  Reference reference(core, coreMz, coreMobility);
  // The fixed seed repeats the same random numbers in each run, so a difference can be reproduced.
  std::mt19937 random(20260101);
  for (int n = 0; n < 60; ++n) {
    const Frame frame = randomFrame(random);
    const LinearMzCalibration frameMz(frame.massAtZero, frame.massPerIndex);
    const LinearMobilityCalibration frameMobility(frame.oneOverK0AtZero, kOneOverK0PerScan);
    // Both sides must take the frames in the same order, because float sums depend on it.
    core.addFrame(decoded(frame), frameMobility, frameMz, frame.firstScan, frame.time);
    reference.add(frame, frameMz, frameMobility, fitter);
  }
  const Sums& expected = reference.sums();
  expectSameBits(core.spectrum(), expected.spectrum, "spectrum");
  expectSameBits(core.mobilogram(), expected.mobilogram, "mobilogram");
  expectSameBits(core.rtMobSums().data(), expected.rtMob, "rt x mobility");
  expectSameBits(core.rtMzSums().data(), expected.rtMz, "rt x m/z");
  expectSameBits(core.mobMzSums().data(), expected.mobMz, "mobility x m/z");
  ASSERT_EQ(core.chromatogram().size(), expected.chromatogram.size());
  for (std::size_t i = 0; i < expected.chromatogram.size(); ++i) {
    EXPECT_EQ(core.chromatogram()[i].time, expected.chromatogram[i].time);
    EXPECT_EQ(core.chromatogram()[i].total, expected.chromatogram[i].total);
  }
}

}  // namespace
