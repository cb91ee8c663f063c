/*
 * Turns the sums a core has accumulated into its readable results: three heat maps and three line
 * plots. The heat maps pass a sum image with its row and column counts to finalizeMap, and the two
 * with a retention-time axis first convert time bounds into rows. The plots pair each value with a
 * horizontal pixel derived from its mass, mobility or time, then share makeLinePlot. Nothing here
 * changes the core, so results can be requested repeatedly between additions.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "kova-visualization/detail/helper.h"
#include "kova-visualization/finalize_map.h"
#include "kova-visualization/pixel.h"
#include "kova-visualization/projection_calc_core.h"

namespace ovra::algorithm::kova_projections {

namespace {

// Orders by time, then by total; a value that is not a number sorts last, so
// the order stays strict and weak whatever the data.
bool earlier(const ChromatogramPoint& a, const ChromatogramPoint& b) {
  // The flag is compared before the value, so (true, 0) for a NaN follows (false, v) for every
  // number v, and two NaNs compare equal.
  const auto key = [](float value) { return std::make_pair(std::isnan(value), std::isnan(value) ? 0.0f : value); };
  return std::make_pair(key(a.time), key(a.total)) < std::make_pair(key(b.time), key(b.total));
}

}  // namespace

// Returns a copy, because the intensities are interleaved with the bins in indexCells_ and have no
// contiguous array to refer to.
std::vector<float> ProjectionCalcCore::spectrum() const {
  std::vector<float> values(indexCells_.size());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = indexCells_[i].intensity;
  return values;
}

// The row bound of a time in an image of `height` rows, clamped into [0, height].
std::int32_t ProjectionCalcCore::imageRow(std::int32_t height, double time) const {
  // With 50 rows over times 0 to 100, time 30 gives floor(50 * 30 / 100) = 15.
  const double row = std::floor(height * (time - rtRange_.lo) / (rtRange_.hi - rtRange_.lo));
  if (row < 0.0) return 0;
  // The negated test also catches NaN, which an empty or unbounded range can produce, so the cast
  // below only sees values that fit.
  if (!(row <= height)) return height;
  return static_cast<std::int32_t>(row);
}

std::shared_ptr<Image<float>> ProjectionCalcCore::finalizeRtImage(const SumImage& sums,
                                                                  const std::vector<std::int32_t>& rowCounts,
                                                                  const std::vector<std::int32_t>& columnCounts,
                                                                  Transformation transformation) const {
  const std::int32_t height = sums.height();
  const std::int32_t lo = imageRow(height, timeBounds_.lo);
  // While useLatestTime_ holds, the upper row follows the latest frame instead of the fixed time
  // bound.
  const std::int32_t hi = imageRow(height, useLatestTime_ ? latestTime_ : timeBounds_.hi);
  return finalizeMap(sums, rowCounts, columnCounts, lo, hi, transformation);
}

std::shared_ptr<Image<float>> ProjectionCalcCore::getRtMobImage(Transformation transformation) const {
  return finalizeRtImage(rtMobImage_, rtMobRowCounts_, rtMobColumnCounts_, transformation);
}

std::shared_ptr<Image<float>> ProjectionCalcCore::getRtMzImage(Transformation transformation) const {
  return finalizeRtImage(rtMzImage_, rtMzRowCounts_, rtMzColumnCounts_, transformation);
}

std::shared_ptr<Image<float>> ProjectionCalcCore::getMobMzImage(Transformation transformation) const {
  // Neither axis is time, so the full height is passed whatever frames have arrived.
  return finalizeMap(mobMzImage_, mobMzRowCounts_, mobMzColumnCounts_, 0, mobMzImage_.height(), transformation);
}

LinePlot ProjectionCalcCore::getSpectrumPlot(std::int32_t width, std::int32_t height, bool fromMinimum,
                                             Transformation transformation) const {
  // An empty axis may come without a calibration, since the loop below then never dereferences it.
  if (!indexCells_.empty() && !mz_) throwLogic("ProjectionCalcCore: trafo is null [1]");
  std::vector<std::int32_t> xs(indexCells_.size());
  for (std::size_t i = 0; i < indexCells_.size(); ++i) {
    // The position is added in 64 bits, so it cannot overflow the 32-bit first index; with
    // firstIndex_ 1000, cell 5 is index 1005.
    const double mass = mz_->DIndexToMass(static_cast<double>(firstIndex_ + static_cast<std::int64_t>(i)));
    xs[i] = axisPixel(width, mass, mzRange_.lo, mzRange_.hi);
  }
  return makeLinePlot(height, fromMinimum, transformation, spectrum(), xs);
}

LinePlot ProjectionCalcCore::getMobilogramPlot(std::int32_t width, std::int32_t height, bool fromMinimum,
                                               Transformation transformation) const {
  if (!mobilogram_.empty() && !mobility_) throwLogic("ProjectionCalcCore: trafo is null [3]");
  std::vector<std::int32_t> xs(mobilogram_.size());
  for (std::size_t i = 0; i < mobilogram_.size(); ++i) {
    const double oneOverK0 =
        mobility_->scanNumToOneOverK0(static_cast<double>(firstScan_ + static_cast<std::int64_t>(i)));
    xs[i] = axisPixel(width, oneOverK0, mobilityRange_.lo, mobilityRange_.hi);
  }
  return makeLinePlot(height, fromMinimum, transformation, mobilogram_, xs);
}

LinePlot ProjectionCalcCore::getChromatogramPlot(std::int32_t width, std::int32_t height, bool fromMinimum,
                                                 Transformation transformation) const {
  // Sorts a copy, leaving the stored points in place for this const method and for chromatogram().
  std::vector<ChromatogramPoint> points = chromatogram_;
  std::sort(points.begin(), points.end(), earlier);
  std::vector<float> totals(points.size());
  std::vector<std::int32_t> xs(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    totals[i] = points[i].total;
    xs[i] = axisPixel(width, points[i].time, rtRange_.lo, rtRange_.hi);
  }
  return makeLinePlot(height, fromMinimum, transformation, totals, xs);
}

}  // namespace ovra::algorithm::kova_projections
