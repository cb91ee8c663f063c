/*
 * Checks a decorator that holds a transformator of its own and limits the indices that come out of
 * it to a pair of bounds. The model underneath has mass = index squared, so bounds 10 and 20 stand
 * for masses 100 and 400 and expected values can be worked out by hand. Conversions from mass or
 * raw value to index are clamped, while index arguments pass through unchanged. Width conversions
 * have rules of their own for windows that cross a bound.
 */
#include "calibration-core/transformation/index_bounds_checker.h"

#include <cmath>

#include <gtest/gtest.h>

#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof_fixtures.h"

namespace ovra::calibration::Transformation {
namespace {

using testing::grid;
using testing::kUnitSlope;
using testing::tof1;

// Mass = fractional index squared, so the index of mass m is sqrt(m).
std::shared_ptr<ICalibrationTransformator> squares() {
  return std::make_shared<CalibrationTransformatorTOFLinear>(tof1(0, kUnitSlope, 0), grid());
}

TEST(IndexBoundsChecker, ClampsEveryIndexItProduces) {
  const CalibrationTransformatorIndexBoundsChecker checker(squares(), 10, 20);
  // Indices 25.3 and 3.2 lie on either side of the bounds 10 and 20, so both ends are tested.
  const double above = 25.3 * 25.3;
  const double below = 3.2 * 3.2;
  EXPECT_EQ(checker.MassToDIndex(above), 20.0);
  EXPECT_EQ(checker.MassToIndex(above), 20);
  EXPECT_EQ(checker.MassToDIndex(below), 10.0);
  EXPECT_EQ(checker.MassToIndex(below), 10);
  EXPECT_DOUBLE_EQ(checker.MassToDIndex(225.0), 15.0);
  EXPECT_EQ(checker.RawToDIndex(30.0), 20.0);
  EXPECT_EQ(checker.RawToIndex(2.0), 10);

  std::vector<double> values = {below, 225.0, above};
  checker.MassToDIndex(values);
  EXPECT_EQ(values, (std::vector<double>{10.0, 15.0, 20.0}));
  std::vector<double> dindices;
  checker.RawToDIndex({1.0, 30.0}, dindices);
  EXPECT_EQ(dindices, (std::vector<double>{10.0, 20.0}));

  // Index arguments pass unclamped.
  EXPECT_EQ(checker.IndexToMass(5), 25.0);
}

TEST(IndexBoundsChecker, IntegerFormsUseTruncatedBounds) {
  const CalibrationTransformatorIndexBoundsChecker checker(squares(), 10.7, 20.9);
  std::vector<int> indices;
  // Batches cut the bounds 10.7 and 20.9 to 10 and 20. The single forms below clamp first and
  // round afterwards, giving 11 and 21, so the same mass can get a different index in each form.
  checker.MassToIndex({1.0, 900.0}, indices);
  EXPECT_EQ(indices, (std::vector<int>{10, 20}));
  checker.RawToIndex({1.0, 30.0}, indices);
  EXPECT_EQ(indices, (std::vector<int>{10, 20}));
  EXPECT_EQ(checker.MassToIndex(1.0), 11);
  EXPECT_EQ(checker.MassToIndex(900.0), 21);
}

TEST(IndexBoundsChecker, ReversedBoundsGiveTheLastBound) {
  const CalibrationTransformatorIndexBoundsChecker checker(squares(), 20, 10);
  // The lower bound acts first and the upper one last: mass 225 has index 15, which is raised to
  // 20 and then lowered to 10.
  for (const double mass : {1.0, 225.0, 900.0}) EXPECT_EQ(checker.MassToDIndex(mass), 10.0);
}

TEST(IndexBoundsChecker, MassWidthStaysInsideTheBounds) {
  // A window that crosses one bound is shifted and keeps its width: 105 with width 40 would be 85
  // to 125 and becomes 100 to 140. A window wider than all 300 mass units is scaled instead: (20 -
  // 10 - 1) * 500 / 300 = 15.
  const CalibrationTransformatorIndexBoundsChecker checker(squares(), 10, 20);  // masses 100 to 400
  const struct {
    double mass, width, expected;
  } cases[] = {
      {225, 31, std::sqrt(240.5) - std::sqrt(209.5)},  // inside
      {105, 40, std::sqrt(140.0) - 10.0},              // moved up to start at 100
      {390, 40, 20.0 - std::sqrt(360.0)},              // moved down to end at 400
      {250, 500, (20 - 10 - 1.0) * 500 / 300.0},       // wider than the bounds
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(checker.MassWidthToIndex(c.mass, c.width), c.expected) << c.mass;
  // A width of zero still counts as one index.
  EXPECT_EQ(checker.MassWidthToIndex(225, 0), 1.0);
  // The window is centred on the clamped index 20, not on 30.
  EXPECT_DOUBLE_EQ(checker.IndexWidthToMass(900, 4), 484.0 - 324.0);
}

TEST(IndexBoundsChecker, EqualityNeedsEqualModelsAndBounds) {
  const CalibrationTransformatorIndexBoundsChecker checker(squares(), 10, 20);
  EXPECT_TRUE(checker.Equals(CalibrationTransformatorIndexBoundsChecker(squares(), 10, 20)));
  EXPECT_FALSE(checker.Equals(CalibrationTransformatorIndexBoundsChecker(squares(), 10, 21)));
  EXPECT_FALSE(checker.Equals(*squares()));
  // NaN equals nothing, itself included, so two checkers built with the same NaN bound are
  // unequal.
  EXPECT_FALSE(CalibrationTransformatorIndexBoundsChecker(squares(), std::nan(""), 20)
                   .Equals(CalibrationTransformatorIndexBoundsChecker(squares(), std::nan(""), 20)));
}

TEST(IndexBoundsChecker, OwnsItsDecorateeAndPassesSettersOn) {
  const auto model = squares();
  CalibrationTransformatorIndexBoundsChecker checker(model, 0, 100);
  // The offset reaches the checker's own copy; the model passed in keeps its 0.
  checker.SetIndexOffset(2);
  EXPECT_EQ(checker.GetIndexOffset(), 2);
  EXPECT_EQ(model->GetIndexOffset(), 0);

  // Cloning copies the inner model as well, so the two checkers keep separate offsets.
  const auto copy = cloneAs<ICalibrationTransformator>(checker);
  copy->SetIndexOffset(5);
  EXPECT_EQ(checker.GetIndexOffset(), 2);
  EXPECT_EQ(copy->GetIndexOffset(), 5);

  EXPECT_EQ(checker.monotonicMassRange(4), model->monotonicMassRange(4));
  // The monotonic range is passed on to the inner model, but the usable range is refused with an
  // exception.
  EXPECT_THROW(checker.usableMassRange(4, 1), std::runtime_error);
  EXPECT_THROW(CalibrationTransformatorIndexBoundsChecker(nullptr, 0, 1), std::invalid_argument);
}

TEST(IndexBoundsChecker, DescriptionEndsWithTheBounds) {
  const auto model = squares();
  const CalibrationTransformatorIndexBoundsChecker checker(model, 10, 20.5);
  // The inner description appears whole between the constants tag and the bounds, and 20.5 is
  // printed without being cut to an integer.
  EXPECT_EQ(checker.ToString(), "CalibrationTransformatorIndexBoundsChecker[ V3.0CTOFCalibrationConstants\n" +
                                    model->ToString() + "index bounds: [10,20.5]\n] \n");
}

}  // namespace
}  // namespace ovra::calibration::Transformation
