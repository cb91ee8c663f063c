#include "kova-visualization/projection_calc_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/numeric/double_to_int.h"
#include "kova-visualization/detail/helper.h"
#include "math/regression/linear_regression.h"

namespace ovra::algorithm::kova_projections {

namespace {

constexpr std::uint16_t kNoBin = 0xFFFF;
constexpr std::int32_t kMaxSideLength = 65535;
constexpr std::int32_t kMaxRow = 65534;
constexpr int kFitPoints = 10;
constexpr Range kUnbounded = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};

enum Side { RtMobRows, RtMobColumns, RtMzRows, RtMzColumns, MobMzRows, MobMzColumns };

void checkSideLengths(const SideLengths& sides) {
  for (const std::int32_t side : sides)
    if (side < 1 || side > kMaxSideLength) throwLogic("ProjectionCalcCore: bad projection side length");
}

void checkFinite(std::initializer_list<Range> ranges) {
  for (const Range& range : ranges)
    if (!std::isfinite(range.lo) || !std::isfinite(range.hi)) throwLogic("ProjectionCalcCore: range is not finite");
}

std::int32_t ceilToInt32(double value) { return numeric::truncateToInteger<std::int32_t>(std::ceil(value)); }

// The bin of `value` among `bins` equal parts of `range`, clamped into the
// image.
std::uint16_t binOf(std::int32_t bins, double value, Range range) {
  const double fraction = (value - range.lo) / (range.hi - range.lo);
  const auto bin = numeric::truncateToInteger<std::int32_t>(std::floor(bins * fraction));
  return static_cast<std::uint16_t>(std::clamp(bin, 0, bins - 1));
}

// The core positions from ceil(lowPosition) up to but not including
// ceil(highPosition), none when that lies lower.
struct AxisExtent {
  std::int32_t first;
  std::size_t length;
};

AxisExtent axisExtent(double lowPosition, double highPosition, const char* tooLong) {
  const std::int32_t first = ceilToInt32(lowPosition);
  const std::int32_t last = std::max(first, ceilToInt32(highPosition));
  const std::int64_t length = std::int64_t{last} - first;
  if (length > ProjectionCalcCore::kMaxAxisLength) throwLogic(tooLong);
  return {first, static_cast<std::size_t>(length)};
}

// Bins every position of an axis in its two images and counts the positions
// per bin.
template <class ValueAt>
void binAxis(const AxisExtent& extent, ValueAt valueAt, Range range, std::int32_t mobMzBins,
             std::vector<std::int32_t>& mobMzCounts, std::int32_t rtBins, std::vector<std::int32_t>& rtCounts,
             std::vector<AxisBins>& bins) {
  bins.resize(extent.length);
  mobMzCounts.assign(static_cast<std::size_t>(mobMzBins), 0);
  rtCounts.assign(static_cast<std::size_t>(rtBins), 0);
  for (std::size_t i = 0; i < extent.length; ++i) {
    const double value = valueAt(static_cast<std::int32_t>(extent.first + static_cast<std::int64_t>(i)));
    bins[i] = {binOf(mobMzBins, value, range), binOf(rtBins, value, range)};
    ++mobMzCounts[bins[i].mobMz];
    ++rtCounts[bins[i].rt];
  }
}

inline AxisBins binAt(const std::vector<AxisBins>& bins, std::int64_t offset) {
  return offset >= 0 && offset < static_cast<std::int64_t>(bins.size()) ? bins[static_cast<std::size_t>(offset)]
                                                                        : AxisBins{kNoBin, kNoBin};
}

template <class T>
inline void addAt(std::vector<T>& values, std::int64_t offset, T amount) {
  if (offset >= 0 && offset < static_cast<std::int64_t>(values.size()))
    values[static_cast<std::size_t>(offset)] += amount;
}

// The two core positions around `position` on an axis of `length` positions
// from `first`: lower is the offset of floor(position), and the weight of the
// lower one is floor(position) + 1 - position. Positions from which neither
// neighbour lies on the axis are flagged, so no conversion can overflow.
struct Neighbours {
  bool onAxis;
  std::int64_t lower;
  float lowerWeight;
};

inline Neighbours neighboursOf(double position, std::int32_t first, std::size_t length) {
  const double lowest = static_cast<double>(first) - 1.0;
  if (!(position >= lowest && position < lowest + 1.0 + static_cast<double>(length))) return {false, 0, 0.0f};
  // Inside this window the position fits an int64; truncation then a step down
  // is floor without a library call.
  auto floorIndex = static_cast<std::int64_t>(position);
  if (static_cast<double>(floorIndex) > position) --floorIndex;
  return {true, floorIndex - first, static_cast<float>(static_cast<double>(floorIndex + 1) - position)};
}

}  // namespace

struct ProjectionCalcCore::Placement {
  double scale;
  double shift;
  std::int32_t rtMzRow;
  std::int32_t rtMobRow;
};

ProjectionCalcCore::ProjectionCalcCore()
    : rtRange_(kUnbounded),
      mobilityRange_(kUnbounded),
      mzRange_(kUnbounded),
      timeBounds_(kUnbounded),
      latestTime_(kUnbounded.lo),
      useLatestTime_(false) {}

ProjectionCalcCore ProjectionCalcCore::initEmpty(const SideLengths& sides) {
  checkSideLengths(sides);
  ProjectionCalcCore core;
  core.rtMobImage_ = SumImage(sides[RtMobColumns], sides[RtMobRows]);
  core.rtMzImage_ = SumImage(sides[RtMzColumns], sides[RtMzRows]);
  core.mobMzImage_ = SumImage(sides[MobMzColumns], sides[MobMzRows]);
  return core;
}

ProjectionCalcCore::ProjectionCalcCore(Range rtRange, Range mobilityRange, Range mzRange, Range timeBounds,
                                       const SideLengths& sides,
                                       std::unique_ptr<calibration::kova::ITransformator> mobility,
                                       std::shared_ptr<const calibration::ICalibrationTransformator> mz)
    : rtRange_(rtRange),
      mobilityRange_(mobilityRange),
      mzRange_(mzRange),
      timeBounds_(timeBounds),
      latestTime_(timeBounds.lo),
      useLatestTime_(true),
      mobility_(std::move(mobility)),
      mz_(std::move(mz)),
      fitFrameIndices_(kFitPoints),
      fitIndexShifts_(kFitPoints) {
  checkSideLengths(sides);
  checkFinite({rtRange, mobilityRange, mzRange, timeBounds});
  if (!mobility_) throwLogic("No mobility trafo available.");
  if (!mz_) throwLogic("No m/z trafo available.");
  rtMzRowCounts_.assign(static_cast<std::size_t>(sides[RtMzRows]), 0);
  rtMobRowCounts_.assign(static_cast<std::size_t>(sides[RtMobRows]), 0);
  rtMobImage_ = SumImage(sides[RtMobColumns], sides[RtMobRows]);
  rtMzImage_ = SumImage(sides[RtMzColumns], sides[RtMzRows]);
  mobMzImage_ = SumImage(sides[MobMzColumns], sides[MobMzRows]);
  buildMzAxis(sides);
  buildMobilityAxis(sides);
}

void ProjectionCalcCore::buildMzAxis(const SideLengths& sides) {
  const AxisExtent extent = axisExtent(mz_->MassToDIndex(mzRange_.lo), mz_->MassToDIndex(mzRange_.hi),
                                       "ProjectionCalcCore: the m/z range spans more than 67108864 TOF indices");
  firstIndex_ = extent.first;
  spectrum_.assign(extent.length, 0.0f);
  binAxis(
      extent, [this](std::int32_t index) { return mz_->IndexToMass(index); }, mzRange_, sides[MobMzColumns],
      mobMzColumnCounts_, sides[RtMzColumns], rtMzColumnCounts_, indexBins_);
}

// Scan numbers fall as 1/K0 rises, so the axis starts at the upper 1/K0.
void ProjectionCalcCore::buildMobilityAxis(const SideLengths& sides) {
  const AxisExtent extent =
      axisExtent(mobility_->oneOverK0ToScanNum(mobilityRange_.hi), mobility_->oneOverK0ToScanNum(mobilityRange_.lo),
                 "ProjectionCalcCore: the mobility range spans more than 67108864 scans");
  firstScan_ = extent.first;
  mobilogram_.assign(extent.length, 0.0f);
  binAxis(
      extent, [this](std::int32_t scan) { return mobility_->scanNumToOneOverK0(static_cast<double>(scan)); },
      mobilityRange_, sides[MobMzRows], mobMzRowCounts_, sides[RtMobColumns], rtMobColumnCounts_, scanBins_);
}

bool ProjectionCalcCore::fitIndexMapping(const calibration::ICalibrationTransformator& core,
                                         const calibration::ICalibrationTransformator& frame, double mzLo, double mzHi,
                                         double& intercept, double& slope) {
  fitFrameIndices_.resize(kFitPoints);
  fitIndexShifts_.resize(kFitPoints);
  for (int i = 0; i < kFitPoints; ++i) {
    const double mass = mzLo + (mzHi - mzLo) / kFitPoints * i;
    fitFrameIndices_[i] = frame.MassToDIndex(mass);
    fitIndexShifts_[i] = core.MassToDIndex(mass) - fitFrameIndices_[i];
  }
  return linearRegression(fitFrameIndices_, fitIndexShifts_, intercept, slope);
}

// The row of a frame time in an image of `height` retention-time rows, or -1
// for a time that falls into none.
std::int32_t ProjectionCalcCore::frameRow(std::int32_t height, double time) const {
  const double row = std::floor(height * (time - rtRange_.lo) / (rtRange_.hi - rtRange_.lo));
  return row >= 0.0 && row <= kMaxRow ? static_cast<std::int32_t>(row) : -1;
}

ProjectionCalcCore::Placement ProjectionCalcCore::placeFrame(const calibration::ICalibrationTransformator& frameMz,
                                                             double time) {
  Placement placement{1.0, 0.0, frameRow(rtMzImage_.height(), time), frameRow(rtMobImage_.height(), time)};
  double intercept = 0.0;
  double slope = 0.0;
  if (fitIndexMapping(*mz_, frameMz, mzRange_.lo, mzRange_.hi, intercept, slope)) {
    placement.scale = 1.0 + slope;
    placement.shift = intercept;
  }
  if (placement.rtMzRow >= rtMzImage_.height()) placement.rtMzRow = -1;
  if (placement.rtMobRow >= rtMobImage_.height()) placement.rtMobRow = -1;
  return placement;
}

void ProjectionCalcCore::addFrame(const ProjectionFrame& frame, const calibration::kova::ITransformator& frameMobility,
                                  const calibration::ICalibrationTransformator& frameMz, std::uint32_t firstScan,
                                  double time) {
  if (!mobility_ || !mz_) throwLogic("ProjectionCalcCore: a core without calibrations takes no frames");
  const Placement placement = placeFrame(frameMz, time);
  if (placement.rtMzRow >= 0) ++rtMzRowCounts_[static_cast<std::size_t>(placement.rtMzRow)];
  if (placement.rtMobRow >= 0) ++rtMobRowCounts_[static_cast<std::size_t>(placement.rtMobRow)];
  latestTime_ = std::max(latestTime_, time);

  float frameTotal = 0.0f;
  for (std::uint64_t j = 0; j < frame.scanCount; ++j) {
    // A scan without peaks adds zeros only.
    if (frame.scanOffsets[j] == frame.scanOffsets[j + 1]) continue;
    const double frameScan = static_cast<double>(std::uint64_t{firstScan} + j);
    const double corePosition = mobility_->oneOverK0ToScanNum(frameMobility.scanNumToOneOverK0(frameScan));
    frameTotal += addScan(frame, j, corePosition, placement);
  }
  chromatogram_.push_back({static_cast<float>(time), frameTotal});
}

// Where the peaks of one scan go on the mobility axis: the two core scans
// around its core position, and their rows in the mobility x m/z image
// (kNoBin off the image).
struct ProjectionCalcCore::ScanBins {
  Neighbours scans;
  float upperWeight;
  std::uint16_t lowerRow;
  std::uint16_t upperRow;
};

// Adds the peaks of scan `scan` at core scan position `corePosition` and
// returns their total intensity.
float ProjectionCalcCore::addScan(const ProjectionFrame& frame, std::uint64_t scan, double corePosition,
                                  const Placement& placement) {
  ScanBins bins{neighboursOf(corePosition, firstScan_, mobilogram_.size()), 0.0f, kNoBin, kNoBin};
  if (!bins.scans.onAxis) bins.scans.lower = -2;
  bins.upperWeight = 1 - bins.scans.lowerWeight;
  const auto rowInImage = [this](std::uint16_t row) { return row < mobMzImage_.height() ? row : kNoBin; };
  bins.lowerRow = rowInImage(binAt(scanBins_, bins.scans.lower).mobMz);
  bins.upperRow = rowInImage(binAt(scanBins_, bins.scans.lower + 1).mobMz);

  float total = 0.0f;
  for (std::uint64_t k = frame.scanOffsets[scan]; k < frame.scanOffsets[scan + 1]; ++k) {
    const float v = frame.intensities[k];
    total += v;
    addPeak(bins, placement, frame.indices[k], v);
  }
  if (bins.scans.onAxis) addScanTotal(bins, placement, total);
  return total;
}

inline void ProjectionCalcCore::addPeak(const ScanBins& bins, const Placement& placement, double index, float v) {
  const Neighbours indices = neighboursOf(placement.scale * index + placement.shift, firstIndex_, spectrum_.size());
  if (!indices.onAxis) return;
  const float wi = indices.lowerWeight;
  const float lowerPart = v * wi;
  const float upperPart = v - lowerPart;
  addAt(spectrum_, indices.lower, lowerPart);
  addAt(spectrum_, indices.lower + 1, upperPart);
  const AxisBins lowerBins = binAt(indexBins_, indices.lower);
  const AxisBins upperBins = binAt(indexBins_, indices.lower + 1);

  if (bins.lowerRow != kNoBin || bins.upperRow != kNoBin) {
    const float upperScanPart = v * bins.upperWeight;
    const float lowerScanPart = v * bins.scans.lowerWeight;
    addToMobMzColumn(lowerBins.mobMz, bins, upperScanPart * wi, lowerScanPart * wi);
    addToMobMzColumn(upperBins.mobMz, bins, upperScanPart * (1 - wi), lowerScanPart * (1 - wi));
  }

  if (placement.rtMzRow >= 0) {
    const auto row = static_cast<std::size_t>(placement.rtMzRow);
    if (lowerBins.rt < rtMzImage_.width()) rtMzImage_(lowerBins.rt, row) += lowerPart;
    if (upperBins.rt < rtMzImage_.width()) rtMzImage_(upperBins.rt, row) += upperPart;
  }
}

// Upper scan first: where both scans share a row, the order of the two sums
// decides the rounding.
inline void ProjectionCalcCore::addToMobMzColumn(std::uint16_t column, const ScanBins& bins, float upperScanPart,
                                          float lowerScanPart) {
  if (column >= mobMzImage_.width()) return;
  if (bins.upperRow != kNoBin) mobMzImage_(column, bins.upperRow) += upperScanPart;
  if (bins.lowerRow != kNoBin) mobMzImage_(column, bins.lowerRow) += lowerScanPart;
}

void ProjectionCalcCore::addScanTotal(const ScanBins& bins, const Placement& placement, float total) {
  const std::int64_t lower = bins.scans.lower;
  addAt(mobilogram_, lower, total * bins.scans.lowerWeight);
  addAt(mobilogram_, lower + 1, total - total * bins.scans.lowerWeight);
  if (placement.rtMobRow < 0) return;
  const auto row = static_cast<std::size_t>(placement.rtMobRow);
  const std::uint16_t lowerColumn = binAt(scanBins_, lower).rt;
  const std::uint16_t upperColumn = binAt(scanBins_, lower + 1).rt;
  const float upperShare = bins.upperWeight * total;
  if (upperColumn < rtMobImage_.width()) rtMobImage_(upperColumn, row) += upperShare;
  if (lowerColumn < rtMobImage_.width()) rtMobImage_(lowerColumn, row) += total - upperShare;
}

}  // namespace ovra::algorithm::kova_projections
