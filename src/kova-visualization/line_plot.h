#pragma once

#include <cstdint>
#include <vector>

#include "kova-visualization/transformation.h"

namespace ovra::algorithm::kova_projections {

// One straight line of a plot, in pixels.
struct LineSegment {
  std::int32_t x0;
  std::int32_t y0;
  std::int32_t x1;
  std::int32_t y1;

  friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

// A plot as drawn: the y pixel of a value v is floor(scale * T(v) + offset),
// with T the plot's transformation. minValue and maxValue are untransformed.
struct LinePlot {
  double minValue = 0.0;
  double maxValue = 0.0;
  double scale = 1.0;
  double offset = 0.0;
  Transformation transformation = Transformation::None;
  std::vector<LineSegment> segments;
};

}  // namespace ovra::algorithm::kova_projections

#include <span>

namespace ovra::algorithm::kova_projections {

// Draws values[i] at x pixel xs[i], in order: consecutive points of one x form
// a column drawn as a vertical line from its smallest to its largest pixel, and
// each change of x joins the last point of one column to the first of the
// next. The value range maps onto [0, height]: its top is the largest value,
// its bottom the smallest one when fromMinimum is set and 0 otherwise. Pixels
// saturate to the int32 range; a plot whose values all equal the bottom lies
// flat at pixel 0, and a value without a transform (a negative square root)
// lies at pixel 0 as well.
LinePlot makeLinePlot(std::int32_t height, bool fromMinimum, Transformation transformation,
                      std::span<const float> values, std::span<const std::int32_t> xs);

}  // namespace ovra::algorithm::kova_projections
