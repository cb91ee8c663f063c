#include "kova-visualization/projection_calc_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <xmmintrin.h>

#include "foundation/numeric/double_to_int.h"
#include "kova-visualization/detail/helper.h"
#include "math/regression/linear_regression.h"

namespace ovra::algorithm::kova_projections {

namespace {

constexpr std::uint16_t kNoBin = 0xFFFF;
constexpr AxisBins kNoBins = {kNoBin, kNoBin};
constexpr std::int32_t kMaxSideLength = 65535;
constexpr std::int32_t kMaxRow = 65534;
constexpr int kFitPoints = 10;
// Peaks ahead whose spectrum cell is fetched early; enough to cover a cache
// miss with the work of the peaks in between.
constexpr std::uint64_t kPrefetchDistance = 8;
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

// Bins every position of an axis in its two images, hands each position's
// bins to `store` and counts the positions per bin.
template <class ValueAt, class Store>
void binAxis(const AxisExtent& extent, ValueAt valueAt, Range range, std::int32_t mobMzBins,
             std::vector<std::int32_t>& mobMzCounts, std::int32_t rtBins, std::vector<std::int32_t>& rtCounts,
             Store store) {
  mobMzCounts.assign(static_cast<std::size_t>(mobMzBins), 0);
  rtCounts.assign(static_cast<std::size_t>(rtBins), 0);
  for (std::size_t i = 0; i < extent.length; ++i) {
    const double value = valueAt(static_cast<std::int32_t>(extent.first + static_cast<std::int64_t>(i)));
    const AxisBins bins = {binOf(mobMzBins, value, range), binOf(rtBins, value, range)};
    store(i, bins);
    ++mobMzCounts[bins.mobMz];
    ++rtCounts[bins.rt];
  }
}

template <class T>
T* elementAt(std::vector<T>& values, std::int64_t offset) {
  return offset >= 0 && offset < static_cast<std::int64_t>(values.size()) ? &values[static_cast<std::size_t>(offset)]
                                                                          : nullptr;
}

AxisBins binAt(const std::vector<AxisBins>& bins, std::int64_t offset) {
  return offset >= 0 && offset < static_cast<std::int64_t>(bins.size()) ? bins[static_cast<std::size_t>(offset)]
                                                                        : kNoBins;
}

template <class T>
void addAt(std::vector<T>& values, std::int64_t offset, T amount) {
  if (T* const element = elementAt(values, offset)) *element += amount;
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

// What the peaks of one scan add to, and the scan's place on the mobility
// axis: the rows of its lower and upper core scan in the mobility x m/z image
// (kNoBin off it) with their weights. Free functions over it, unlike members,
// are inlined into the peak loop.
struct PeakTarget {
  std::vector<IndexCell>& cells;
  std::int32_t firstIndex;
  double scale;
  double shift;
  SumImage& mobMz;
  std::uint16_t lowerRow;
  std::uint16_t upperRow;
  bool onMobMzImage;
  float lowerScanWeight;
  float upperScanWeight;
  SumImage& rtMz;
  std::int32_t rtMzRow;
};

// A peak's parts for the pixels of one column: in the upper scan's row and in
// the lower scan's.
struct RowParts {
  float upper;
  float lower;
};

// Upper scan first: where both scans share a row, the order of the two sums
// decides the rounding.
inline void addToMobMzColumn(const PeakTarget& target, std::uint16_t column, RowParts parts) {
  if (column >= target.mobMz.width()) return;
  if (target.upperRow != kNoBin) target.mobMz(column, target.upperRow) += parts.upper;
  if (target.lowerRow != kNoBin) target.mobMz(column, target.lowerRow) += parts.lower;
}

// Nearly always both core indices of a peak lie in one column. Each pixel then
// takes the parts of both indices in one load and one store: the additions and
// their order stay those of addToMobMzColumn for the lower index, then the
// upper, but a sum no longer waits for the one before to pass through memory.
inline void addToSharedMobMzColumn(const PeakTarget& target, std::uint16_t column, RowParts lowerIndex,
                                   RowParts upperIndex) {
  if (column >= target.mobMz.width()) return;
  if (target.upperRow == target.lowerRow) {
    if (target.upperRow == kNoBin) return;
    float& pixel = target.mobMz(column, target.upperRow);
    pixel = pixel + lowerIndex.upper + lowerIndex.lower + upperIndex.upper + upperIndex.lower;
    return;
  }
  if (target.upperRow != kNoBin) {
    float& pixel = target.mobMz(column, target.upperRow);
    pixel = pixel + lowerIndex.upper + upperIndex.upper;
  }
  if (target.lowerRow != kNoBin) {
    float& pixel = target.mobMz(column, target.lowerRow);
    pixel = pixel + lowerIndex.lower + upperIndex.lower;
  }
}

// Asks the cache for the cell of a peak that comes later: the cells lie far
// apart, and without the hint each peak would wait for its own. Inlined by
// force: a function whose only effect is a prefetch counts as free of effects,
// and GCC drops the calls to it.
[[gnu::always_inline]] inline void prefetchCell(const PeakTarget& target, double index) {
  const Neighbours indices = neighboursOf(target.scale * index + target.shift, target.firstIndex, target.cells.size());
  if (indices.onAxis && indices.lower >= 0)
    _mm_prefetch(reinterpret_cast<const char*>(&target.cells[static_cast<std::size_t>(indices.lower)]), _MM_HINT_T0);
}

void addPeak(const PeakTarget& target, double index, float v) {
  const Neighbours indices = neighboursOf(target.scale * index + target.shift, target.firstIndex, target.cells.size());
  if (!indices.onAxis) return;
  const float wi = indices.lowerWeight;
  const float lowerPart = v * wi;
  const float upperPart = v - lowerPart;
  IndexCell* const lowerCell = elementAt(target.cells, indices.lower);
  IndexCell* const upperCell = elementAt(target.cells, indices.lower + 1);
  if (lowerCell) lowerCell->intensity += lowerPart;
  if (upperCell) upperCell->intensity += upperPart;
  const AxisBins lowerBins = lowerCell ? lowerCell->bins : kNoBins;
  const AxisBins upperBins = upperCell ? upperCell->bins : kNoBins;

  if (target.onMobMzImage) {
    const float upperScanPart = v * target.upperScanWeight;
    const float lowerScanPart = v * target.lowerScanWeight;
    const RowParts lowerIndex = {upperScanPart * wi, lowerScanPart * wi};
    const RowParts upperIndex = {upperScanPart * (1 - wi), lowerScanPart * (1 - wi)};
    if (lowerBins.mobMz == upperBins.mobMz) {
      addToSharedMobMzColumn(target, lowerBins.mobMz, lowerIndex, upperIndex);
    } else {
      addToMobMzColumn(target, lowerBins.mobMz, lowerIndex);
      addToMobMzColumn(target, upperBins.mobMz, upperIndex);
    }
  }

  // As in the mobility x m/z image, a shared column takes both parts at once.
  if (target.rtMzRow >= 0) {
    const auto row = static_cast<std::size_t>(target.rtMzRow);
    const std::int32_t width = target.rtMz.width();
    if (lowerBins.rt == upperBins.rt) {
      if (lowerBins.rt < width) {
        float& pixel = target.rtMz(lowerBins.rt, row);
        pixel = pixel + lowerPart + upperPart;
      }
    } else {
      if (lowerBins.rt < width) target.rtMz(lowerBins.rt, row) += lowerPart;
      if (upperBins.rt < width) target.rtMz(upperBins.rt, row) += upperPart;
    }
  }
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
  indexCells_.resize(extent.length);
  binAxis(
      extent, [this](std::int32_t index) { return mz_->IndexToMass(index); }, mzRange_, sides[MobMzColumns],
      mobMzColumnCounts_, sides[RtMzColumns], rtMzColumnCounts_,
      [this](std::size_t i, AxisBins bins) {
        indexCells_[i] = {0.0f, bins};
      });
}

// Scan numbers fall as 1/K0 rises, so the axis starts at the upper 1/K0.
void ProjectionCalcCore::buildMobilityAxis(const SideLengths& sides) {
  const AxisExtent extent =
      axisExtent(mobility_->oneOverK0ToScanNum(mobilityRange_.hi), mobility_->oneOverK0ToScanNum(mobilityRange_.lo),
                 "ProjectionCalcCore: the mobility range spans more than 67108864 scans");
  firstScan_ = extent.first;
  mobilogram_.assign(extent.length, 0.0f);
  scanBins_.resize(extent.length);
  binAxis(
      extent, [this](std::int32_t scan) { return mobility_->scanNumToOneOverK0(static_cast<double>(scan)); },
      mobilityRange_, sides[MobMzRows], mobMzRowCounts_, sides[RtMobColumns], rtMobColumnCounts_,
      [this](std::size_t s, AxisBins bins) { scanBins_[s] = bins; });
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

// Adds the peaks of scan `scan` at core scan position `corePosition` and
// returns their total intensity.
float ProjectionCalcCore::addScan(const ProjectionFrame& frame, std::uint64_t scan, double corePosition,
                                  const Placement& placement) {
  Neighbours scans = neighboursOf(corePosition, firstScan_, mobilogram_.size());
  if (!scans.onAxis) scans.lower = -2;
  const auto rowInImage = [this](std::uint16_t row) { return row < mobMzImage_.height() ? row : kNoBin; };
  const std::uint16_t lowerRow = rowInImage(binAt(scanBins_, scans.lower).mobMz);
  const std::uint16_t upperRow = rowInImage(binAt(scanBins_, scans.lower + 1).mobMz);
  const PeakTarget target{indexCells_,       firstIndex_,
                          placement.scale,   placement.shift,
                          mobMzImage_,       lowerRow,
                          upperRow,          lowerRow != kNoBin || upperRow != kNoBin,
                          scans.lowerWeight, 1 - scans.lowerWeight,
                          rtMzImage_,        placement.rtMzRow};
  float total = 0.0f;
  const std::uint64_t end = frame.scanOffsets[scan + 1];
  for (std::uint64_t k = frame.scanOffsets[scan]; k < end; ++k) {
    if (k + kPrefetchDistance < end) prefetchCell(target, frame.indices[k + kPrefetchDistance]);
    const float v = frame.intensities[k];
    total += v;
    addPeak(target, frame.indices[k], v);
  }
  if (scans.onAxis) addScanTotal(scans.lower, scans.lowerWeight, target.upperScanWeight, placement, total);
  return total;
}

void ProjectionCalcCore::addScanTotal(std::int64_t lowerScan, float lowerWeight, float upperWeight,
                                      const Placement& placement, float total) {
  addAt(mobilogram_, lowerScan, total * lowerWeight);
  addAt(mobilogram_, lowerScan + 1, total - total * lowerWeight);
  if (placement.rtMobRow < 0) return;
  const auto row = static_cast<std::size_t>(placement.rtMobRow);
  const std::uint16_t lowerColumn = binAt(scanBins_, lowerScan).rt;
  const std::uint16_t upperColumn = binAt(scanBins_, lowerScan + 1).rt;
  const float upperShare = upperWeight * total;
  if (upperColumn < rtMobImage_.width()) rtMobImage_(upperColumn, row) += upperShare;
  if (lowerColumn < rtMobImage_.width()) rtMobImage_(lowerColumn, row) += total - upperShare;
}

}  // namespace ovra::algorithm::kova_projections
