/*
 * Turns a series of values into pixel line segments in one pass. setValueRange must run first, as
 * it fixes the scale and offset that PixelScale copies from the plot. The loop then tracks the
 * extremes of the current x column and, when x changes, emits the column's vertical line followed
 * by the join to the next point.
 */
#include "kova-visualization/line_plot.h"

#include <cmath>

#include "foundation/numeric/double_to_int.h"
#include "kova-visualization/detail/helper.h"

namespace ovra::algorithm::kova_projections {

namespace {

class PixelScale {
 public:
  explicit PixelScale(const LinePlot& plot)
      : scale_(plot.scale), offset_(plot.offset), transformation_(plot.transformation) {}

  std::int32_t operator()(double value) const {
    return numeric::truncateToInteger<std::int32_t>(
        std::floor(scale_ * applyTransformation(transformation_, value) + offset_));
  }

 private:
  double scale_;
  double offset_;
  Transformation transformation_;
};

void setValueRange(LinePlot& plot, std::int32_t height, bool fromMinimum, std::span<const float> values) {
  // Needs at least one value; makeLinePlot returns early for an empty series.
  plot.minValue = values.front();
  plot.maxValue = values.front();
  for (const float value : values) {
    if (value < plot.minValue) plot.minValue = value;
    if (value >= plot.maxValue) plot.maxValue = value;
  }
  const double base = applyTransformation(plot.transformation, fromMinimum ? plot.minValue : 0.0);
  const double span = applyTransformation(plot.transformation, plot.maxValue) - base;
  // Values that all sit at the base have no height to scale to: they lie flat.
  if (span == 0.0) {
    plot.scale = 0.0;
    plot.offset = 0.0;
    return;
  }
  // Solves for base at pixel 0 and base + span at height: height 100, base 20 and span 50 give
  // scale 2 and offset -40, so a transformed 70 lands at 100.
  plot.scale = height / span;
  plot.offset = -plot.scale * base;
}

// Extremes that share a pixel add no line, so a plot of a single value has no segments.
void addVertical(std::vector<LineSegment>& segments, std::int32_t x, std::int32_t bottom, std::int32_t top) {
  if (bottom != top) segments.push_back({x, bottom, x, top});
}

}  // namespace

LinePlot makeLinePlot(std::int32_t height, bool fromMinimum, Transformation transformation,
                      std::span<const float> values, std::span<const std::int32_t> xs) {
  if (values.size() != xs.size()) throwLogic("makeLinePlot: one x pixel per value expected");
  LinePlot plot;
  if (values.empty()) return plot;
  plot.transformation = transformation;
  setValueRange(plot, height, fromMinimum, values);
  const PixelScale pixel(plot);

  std::int32_t columnX = xs[0];
  float columnMin = values[0];
  float columnMax = values[0];
  for (std::size_t i = 1; i < values.size(); ++i) {
    const float value = values[i];
    if (xs[i] == columnX) {
      if (value > columnMax)
        columnMax = value;
      else if (value < columnMin)
        columnMin = value;
      continue;
    }
    addVertical(plot.segments, columnX, pixel(columnMin), pixel(columnMax));
    // The join starts at the column's last value, not at an extreme, to follow the order of the
    // data.
    plot.segments.push_back({columnX, pixel(values[i - 1]), xs[i], pixel(value)});
    columnX = xs[i];
    columnMin = value;
    columnMax = value;
  }
  // The loop closes a column only when x changes, so the last one is still open here.
  addVertical(plot.segments, columnX, pixel(columnMin), pixel(columnMax));
  return plot;
}

}  // namespace ovra::algorithm::kova_projections
