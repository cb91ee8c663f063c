/*
 * Checks the three-coefficient TOF1 constants and the physical TOF constants, which map an index
 * to a time through a delay and a base. It covers text output and reading, equality, cloning, and
 * the two ways the physical delay can move: snapping to a grid and taking in an index offset.
 */
#include "calibration-core/constants/tof_constants.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calibration-core/constants/tof2_constants.h"

namespace ovra::calibration::Constants {
namespace {

using Functional = CalibrationConstantsFunctionalTOF1;
using Physical = CalibrationConstantsPhysicalTOF;

TEST(TofConstants, NewFunctionalPrintsSerializesAndConvertsItsLinearTerm) {
  Functional constants(1, 4, 0);
  EXPECT_EQ(constants.GetCalibMode(), -1);
  EXPECT_EQ(constants.GetTransformatorStrategy(), 1);
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalTOF1[ c0 = 1, c1 = 4, c2 = 0, calibMode = -1 (corresponding to a1 = "
            "2.5e+11)] \n");
  EXPECT_EQ(constants.GetLinearTerm(), 2.5e11);
  EXPECT_EQ(constants.GetSquaredLinearTerm(), 1e12 / 16);
  EXPECT_FALSE(constants.IsQuadraticFlagSet());

  std::string text = "x";
  constants.Serialize(text);
  constants.Serialize(text);
  // Two calls leave two copies behind the x, since Serialize appends and does not clear the
  // string.
  EXPECT_EQ(text, "x1 4 0 -1 1 4 0 -1 ");

  constants.SetLinearTerm(5e11);
  // Setting the linear term stores its inverse in c1, 1e12 / 5e11 = 2.
  EXPECT_EQ(constants.GetC1(), 2);
}

TEST(TofConstants, SerializesWithEighteenDigits) {
  Functional constants(0.1, 1, 0);
  std::string text;
  constants.Serialize(text);
  // Eighteen digits expose the binary value of 0.1, and are more than the 17 a double needs to be
  // read back unchanged.
  EXPECT_EQ(text, "0.100000000000000006 1 0 -1 ");
}

TEST(TofConstants, DeserializeStoresValuesAndReturnsTheRestOfTheLine) {
  Functional constants(0, 0, 0);
  EXPECT_EQ(constants.Deserialize("1 4 0 2.9 rest\nnext line"), " rest");
  EXPECT_EQ(constants.GetC0(), 1);
  EXPECT_EQ(constants.GetC1(), 4);
  EXPECT_EQ(constants.GetC2(), 0);
  // The mode is read as a number and cut to an integer, so 2.9 becomes 2 without rounding up.
  EXPECT_EQ(constants.GetCalibMode(), 2);

  Physical physical(0, 0);
  EXPECT_EQ(physical.Deserialize("1.5 0.25 "), " ");
  EXPECT_EQ(physical.GetTimeDelay(), 1.5);
  EXPECT_EQ(physical.GetTimeBase(), 0.25);
}

TEST(TofConstants, ShortTextStoresZeroForMissingValues) {
  Functional constants(7, 7, 7);
  // Nothing follows the values, so the rest is empty rather than the text itself.
  EXPECT_EQ(constants.Deserialize("3"), "");
  EXPECT_EQ(constants.GetC0(), 3);
  // Missing values overwrite the earlier 7 with 0; a short text neither throws nor keeps old
  // values.
  EXPECT_EQ(constants.GetC1(), 0);
  EXPECT_EQ(constants.GetCalibMode(), 0);
}

TEST(TofConstants, EqualityAllowsThreeUnitsOfRoundingOnly) {
  const double next = std::nextafter(1.0, 2.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double own, other;
    bool equal;
  } cases[] = {{1.0, next, true}, {1.0, 1.0 + 1e-15, false}, {0.0, -0.0, true}, {nan, nan, false}};
  for (const auto& c : cases) {
    Functional a(0, c.own, 0);
    auto b = std::make_shared<Functional>(0, c.other, 0);
    EXPECT_EQ(a.Equals(b), c.equal) << c.own << " " << c.other;
  }
}

TEST(TofConstants, EqualityNeedsTheSameFamilyAndMode) {
  Functional a(1, 2, 3);
  auto b = std::make_shared<Functional>(1, 2, 3);
  EXPECT_TRUE(a.Equals(b));
  // A new object has mode -1, so 0 already counts as a different mode.
  b->SetCalibMode(0);
  EXPECT_FALSE(a.Equals(b));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_FALSE(a.Equals(std::make_shared<CalibrationConstantsFunctionalTOF2>(1, 2, 3, 0, 0)));

  Physical p(1, 2);
  EXPECT_TRUE(p.Equals(std::make_shared<Physical>(1, 2)));
  EXPECT_FALSE(p.Equals(std::make_shared<Physical>(1, 2.5)));
  EXPECT_FALSE(p.Equals(nullptr));
}

TEST(TofConstants, CloneIsAnIndependentEqualCopy) {
  Functional constants(1, 2, 3);
  constants.SetCalibMode(5);
  std::shared_ptr<ICalibrationConstantsFunctional> copy = cloneAs<ICalibrationConstantsFunctional>(constants);
  EXPECT_TRUE(constants.Equals(copy));
  dynamic_cast<Functional&>(*copy).SetC0(9);
  EXPECT_EQ(constants.GetC0(), 1);
}

TEST(TofConstants, SnapsTheTimeDelayOntoTheGridAtOrBelowTheOrigin) {
  // With a time base of 0.5, 10.2 is 20.4 steps and goes down to 20, a delay of 10. For -0.2 the
  // -0.4 steps go down to -1 and give -0.5; cutting towards zero would start after the requested
  // time.
  const struct { double first, delay; } cases[] = {{10.2, 10}, {10.0, 10}, {-0.2, -0.5}, {0.0, 0.0}, {-1.0, -1.0}};
  for (const auto& c : cases) {
    Physical physical(0, 0.5);
    // The second argument has no influence on these results.
    physical.AdaptRawIndexTransform(c.first, 123);
    EXPECT_EQ(physical.GetTimeDelay(), c.delay) << c.first;
    EXPECT_EQ(physical.GetTimeBase(), 0.5);
  }
}

TEST(TofConstants, PhysicalTextAndOffset) {
  Physical physical(1.5, 0.25);
  std::string text;
  physical.Serialize(text);
  EXPECT_EQ(text, "1.5 0.25 ");
  EXPECT_EQ(physical.ToString(), "\tCalibrationConstantsPhysicalTOF[ time delay = 1.5, time base = 0.25] \n");

  Physical shifted(1, 0.5);
  shifted.AssimilateIndexOffset(4);
  // The delay grows by offset times base: 1 + 4 * 0.5 = 3.
  EXPECT_EQ(shifted.GetTimeDelay(), 3);
  EXPECT_EQ(shifted.GetA0(), 3);
  EXPECT_EQ(shifted.GetA1(), 0.5);
}

}  // namespace
}  // namespace ovra::calibration::Constants
