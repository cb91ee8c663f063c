/*
 * Checks how makeLinePlot turns values and their x positions into integer line segments. Values
 * are transformed first, then mapped by y = value * scale + offset so that the base lands on 0 and
 * the maximum on the height. The base is the transformed 0, or the smallest value if the plot
 * starts from the minimum. Neighbouring values with the same x form one column.
 */
#include "kova-visualization/line_plot.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace ovra::algorithm::kova_projections;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

// The logarithm switches to value - 1 below 1, so 0.25 gives -0.75. Both branches give 0 at 1, and
// an input of 0 stays finite at -1.
TEST(Transformation, CompressesValues) {
  const struct {
    Transformation transformation;
    double value, expected;
  } cases[] = {
      {Transformation::None, 9, 9},
      {Transformation::SquareRoot, 9, 3},
      {Transformation::Logarithm, std::exp(2.0), 2},
      {Transformation::Logarithm, 1, 0},
      {Transformation::Logarithm, 0.25, -0.75},
      {static_cast<Transformation>(-1), 9, 9},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(applyTransformation(c.transformation, c.value), c.expected);
}

TEST(LinePlot, WithoutValuesIsEmpty) {
  const LinePlot plot = makeLinePlot(100, true, Transformation::Logarithm, {}, {});
  EXPECT_EQ(plot.minValue, 0.0);
  EXPECT_EQ(plot.maxValue, 0.0);
  EXPECT_EQ(plot.scale, 1.0);
  EXPECT_EQ(plot.offset, 0.0);
  // The requested logarithm is not carried over: an empty plot reports the neutral settings.
  EXPECT_EQ(plot.transformation, Transformation::None);
  EXPECT_THAT(plot.segments, IsEmpty());
}

TEST(LinePlot, ScalesTheValueRangeOntoTheHeight) {
  const std::vector<float> values = {0, 10};
  const std::vector<std::int32_t> xs = {0, 1};
  const LinePlot plot = makeLinePlot(100, false, Transformation::None, values, xs);
  EXPECT_EQ(plot.scale, 10.0);
  EXPECT_EQ(plot.offset, 0.0);
  EXPECT_THAT(plot.segments, ElementsAreArray({LineSegment{0, 0, 1, 100}}));

  const std::vector<float> raised = {10, 20};
  // The range 10 to 20 on 50 pixels gives scale 50 / 10 = 5 and offset -10 * 5 = -50, so 10 lands
  // on 0 and 20 on 50.
  const LinePlot fromMinimum = makeLinePlot(50, true, Transformation::None, raised, xs);
  EXPECT_EQ(fromMinimum.minValue, 10.0);
  EXPECT_EQ(fromMinimum.maxValue, 20.0);
  EXPECT_EQ(fromMinimum.scale, 5.0);
  EXPECT_EQ(fromMinimum.offset, -50.0);
  EXPECT_THAT(fromMinimum.segments, ElementsAreArray({LineSegment{0, 0, 1, 50}}));
}

// Height 8 with a maximum of 8 makes the scale 1, so the segments show the values themselves. In
// the second case column 0 spans 1 to 4 and is left at its last value 2; column 1 has a single
// value and gets no vertical line; column 2 is entered at its first value 0.
TEST(LinePlot, DrawsColumnsAndTheJoinsBetweenThem) {
  const struct {
    std::vector<float> values;
    std::vector<std::int32_t> xs;
    std::vector<LineSegment> segments;
  } cases[] = {
      // One column: only its vertical line.
      {{2, 8, 5}, {3, 3, 3}, {{3, 2, 3, 8}}},
      // A join starts at the column's last point, not at its extremes.
      {{1, 4, 2, 3, 0, 8}, {0, 0, 0, 1, 2, 2}, {{0, 1, 0, 4}, {0, 2, 1, 3}, {1, 3, 2, 0}, {2, 0, 2, 8}}},
      // Falling x, as along the scans of a mobilogram.
      {{0, 8, 8}, {5, 4, 3}, {{5, 0, 4, 8}, {4, 8, 3, 8}}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(makeLinePlot(8, false, Transformation::None, c.values, c.xs).segments, ElementsAreArray(c.segments));
}

TEST(LinePlot, TransformsBeforeScaling) {
  const std::vector<std::int32_t> xs = {0, 1, 2};
  // The roots 0, 2 and 4 are scaled by 8 / 4 = 2. Scaling before the root would put the middle
  // point elsewhere.
  const std::vector<float> squares = {0, 4, 16};
  EXPECT_THAT(makeLinePlot(8, false, Transformation::SquareRoot, squares, xs).segments,
              ElementsAreArray({LineSegment{0, 0, 1, 4}, LineSegment{1, 4, 2, 8}}));
  // The logarithm's base 0 lies at -1, its value at 0.5 at -0.5.
  const std::vector<float> small = {0.5f, 1, 0};
  const LinePlot log = makeLinePlot(10, false, Transformation::Logarithm, small, xs);
  EXPECT_EQ(log.scale, 10.0);
  EXPECT_EQ(log.offset, 10.0);
  EXPECT_THAT(log.segments, ElementsAreArray({LineSegment{0, 5, 1, 10}, LineSegment{1, 10, 2, 0}}));
}

// With equal values at the base the range is 0 and cannot be divided by. In the third case the
// scale is 8, and -8e30 does not fit 32 bits, so the conversion has to clamp; the root of -4 is
// not a number and must not reach the integer conversion unchecked.
TEST(LinePlot, StaysDefinedWhereTheScaleIsNot) {
  const std::vector<std::int32_t> xs = {0, 1};
  const struct {
    std::vector<float> values;
    bool fromMinimum;
    Transformation transformation;
    LineSegment segment;
  } cases[] = {
      // All values at the base: flat at 0.
      {{5, 5}, true, Transformation::None, {0, 0, 1, 0}},
      {{0, 0}, false, Transformation::Logarithm, {0, 0, 1, 0}},
      // Far below the base: saturated.
      {{-1e30f, 1}, false, Transformation::None, {0, kLowest, 1, 8}},
      // No square root: at 0.
      {{-4, 4}, false, Transformation::SquareRoot, {0, 0, 1, 8}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(makeLinePlot(8, c.fromMinimum, c.transformation, c.values, xs).segments, ElementsAreArray({c.segment}));
}

}  // namespace
