/*
 * Checks a linear and a quadratic calibration model that share one conversion chain: an index plus
 * offset becomes a raw mass through the physical constants B and M, and the raw mass becomes a
 * mass through c0, c1 and c2. Two helpers build a fresh model for each use, so the tests share no
 * state and can run in any order. The linear tests cover rounding, offsets, windows, batches and
 * serialization; the quadratic ones concentrate on which root the inversion picks and how it
 * fails. The maker functions come last and are judged by the dynamic type they return.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/vantrel/calibration_transformator_vantrel_linear.h"
#include "calibration-core/transformation/vantrel/calibration_transformator_vantrel_quadratic.h"

namespace ovra::calibration::Transformation {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr const char* kComplex =
    "complex valued solution in computation due to invalid calibration constants/value range";
constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Raw mass = (d + offset + B) / M, mass = c0 + c1 * raw (+ c2 * raw^2).
CalibrationTransformatorVantrelLinear trapLinear(double c0 = 1, double c1 = 2, double B = 0, double M = 10) {
  // With the defaults, index d has mass 1 + 2 * d / 10, so one index step is 0.2 mass units and
  // index 0 has mass 1.
  return CalibrationTransformatorVantrelLinear(Constants::makeSharedFunctionalVantrelConstants(c0, c1, 0),
                                               Constants::makeSharedPhysicalVantrelConstants(B, M));
}

CalibrationTransformatorVantrelQuadratic trapQuadratic(double c0, double c1, double c2) {
  // B = 0 and M = 1 make index and raw mass the same number, so expected values depend on the
  // polynomial alone.
  return CalibrationTransformatorVantrelQuadratic(Constants::makeSharedFunctionalVantrelConstants(c0, c1, c2),
                                                  Constants::makeSharedPhysicalVantrelConstants(0, 1));
}

TEST(VantrelLinear, MassIsLinearInTheRawMass) {
  const auto model = trapLinear();
  EXPECT_DOUBLE_EQ(model.IndexToRaw(5), 0.5);
  EXPECT_DOUBLE_EQ(model.IndexToMass(5), 2);
  EXPECT_DOUBLE_EQ(model.MassToDIndex(2), 5);
  EXPECT_EQ(model.MassToIndex(2), 5);
  // Mass 1.94 gives raw 0.47 and index 4.7 up to rounding error. The exact comparison pins the
  // last bit, so reordering the arithmetic of the inversion can break it. MassToIndex then
  // truncates 4.7 + 0.5 = 5.2 to 5.
  EXPECT_EQ(model.MassToDIndex(1.94), 4.699999999999999);
  EXPECT_EQ(model.MassToIndex(1.94), 5);
  EXPECT_DOUBLE_EQ(model.MassToRaw(2), 0.5);
  EXPECT_DOUBLE_EQ(model.RawToMass(0.5), 2);
  EXPECT_DOUBLE_EQ(model.RawToDIndex(0.5), 5);
  EXPECT_EQ(model.GetTransformatorStrategy(), 2);
  EXPECT_EQ(model.functionalDegree(), 1u);
}

TEST(VantrelLinear, IndicesAreNeitherCheckedNorClamped) {
  const auto model = trapLinear();
  // Raw -0.12 is d = -1.2, and -1.2 + 0.5 = -0.7 truncates to 0, where rounding to nearest would
  // give -1. Raw -1.0 is d = -10, which becomes -9.5 and then -9.
  const struct {
    double raw;
    int index;
  } cases[] = {{-0.07, 0}, {-0.12, 0}, {-0.16, -1}, {-1.0, -9}};  // d + 0.5 truncated toward zero
  for (const auto& c : cases) EXPECT_EQ(model.RawToIndex(c.raw), c.index) << c.raw;
  EXPECT_DOUBLE_EQ(model.IndexToMass(-10), -1);
  EXPECT_DOUBLE_EQ(model.IndexToMass(10000000), 2000001);
  EXPECT_DOUBLE_EQ(model.MassToRaw(0), -0.5);
  EXPECT_DOUBLE_EQ(model.MassToDIndex(0), -5);
}

TEST(VantrelLinear, IndexOffsetFoldsIntoTheBeginRawMass) {
  auto model = trapLinear();
  model.SetIndexOffset(3);
  EXPECT_DOUBLE_EQ(model.IndexToMass(2), 2);
  // Assimilation moves the offset into B, from 0 to 3, and clears it. Both steps belong together:
  // keeping the offset as well would count it twice, and index 2 must still have mass 1 + 2 * 5 /
  // 10 = 2.
  model.AssimilateIndexOffset();
  EXPECT_EQ(model.GetIndexOffset(), 0);
  const auto physical = std::dynamic_pointer_cast<ICalibrationConstantsPhysicalVantrel>(model.GetPhysicalConstants());
  EXPECT_EQ(physical->GetBeginRawMass(), 3);
  EXPECT_DOUBLE_EQ(model.IndexToMass(2), 2);
}

TEST(VantrelLinear, BoolRawToMassAlwaysSucceeds) {
  const auto model = trapLinear();
  double mass = 0;
  // The return value says nothing about the number: NaN passes through and still reports success.
  EXPECT_TRUE(model.RawToMass(kNaN, mass));
  EXPECT_TRUE(std::isnan(mass));
  EXPECT_TRUE(model.RawToMass(1.0, mass));
  EXPECT_EQ(mass, 3);
}

TEST(VantrelLinear, WidthWindowsStopAtTheFirstIndex) {
  // A window that would start below index 0 is moved up as a whole and keeps its width. Mass 2 is
  // index 5, and 12 index steps of 0.2 give 2.4.
  const auto model = trapLinear();
  // Index window [-1, 11] around index 5 is measured as [0, 12].
  EXPECT_DOUBLE_EQ(model.IndexWidthToMass(2, 12), 2.4);
  // Mass window [0.5, 2.5] starts below m(0) = 1 and becomes [1, 3].
  EXPECT_DOUBLE_EQ(model.MassWidthToIndex(1.5, 2), 10);
  // Window [2, 4] lies above m(0) and stays where it is, from index 5 to 15.
  EXPECT_DOUBLE_EQ(model.MassWidthToIndex(3, 2), 10);
}

TEST(VantrelLinear, EqualityComparesConstantsAndClass) {
  const auto model = trapLinear();
  auto other = trapLinear();
  // Neither the index offset nor the measurement mode takes part in equality, so equal models can
  // still map one index to different masses.
  other.SetIndexOffset(4);
  other.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 1, 0, 1));
  EXPECT_TRUE(model.Equals(other));
  EXPECT_FALSE(model.Equals(trapLinear(1, 3)));
  EXPECT_FALSE(model.Equals(trapQuadratic(1, 2, 0)));
}

TEST(VantrelLinear, BatchFormsAndRanges) {
  const auto model = trapLinear();
  std::vector<double> values(120);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  std::vector<double> masses;
  model.DIndexToMass(values, masses);
  std::vector<double> range;
  // The range form includes its last index, so 0 to 119 gives 120 values, and they must match the
  // vector form bit for bit.
  model.IndexToMass(0, 119, range);
  ASSERT_EQ(masses.size(), 120u);
  EXPECT_EQ(masses, range);
  EXPECT_DOUBLE_EQ(masses[5], 2);
  // The one-argument form overwrites its input, so masses holds indices from here on.
  model.MassToDIndex(masses);
  EXPECT_DOUBLE_EQ(masses[100], 100);
  std::vector<double> dst{1};
  // An empty source clears the destination, while a range whose last index is below its first is
  // an error and not an empty result.
  model.MassToRaw(std::vector<double>{}, dst);
  EXPECT_TRUE(dst.empty());
  EXPECT_THROW(model.IndexToMass(5, 4, dst), std::invalid_argument);
}

TEST(VantrelLinear, LegacyBlockAndTypeWord) {
  const auto model = CalibrationTransformatorVantrelLinear(Constants::makeSharedFunctionalVantrelConstants(1, 2, 3),
                                                           Constants::makeSharedPhysicalVantrelConstants(4, 5));
  std::vector<unsigned char> blob;
  model.SerializeToBlob(blob);
  ASSERT_EQ(blob.size(), 40u);
  double values[5];
  std::memcpy(values, blob.data(), sizeof values);
  EXPECT_THAT(values, ::testing::ElementsAre(1, 2, 3, 4, 5));
  // SerializeToBlob appends, so a second call doubles the size. One block is five doubles in the
  // order c0, c1, c2, B, M, and c2 is written even by the linear model.
  model.SerializeToBlob(blob);
  EXPECT_EQ(blob.size(), 80u);
  EXPECT_EQ(model.GetCalibrationTypeWord(), 4097);
}

TEST(VantrelLinear, DataTextAndDescription) {
  // The leading numbers are c0, c1, c2, B and M of the default model. The data text holds the
  // block twice and ends with one more space.
  const std::string block = "V3.0CVantrelCalibrationConstants 1 2 0 0 10 -1 ";
  std::string text;
  trapLinear().SerializeDataToString(text);
  EXPECT_EQ(text, block + block + " ");
  const std::string description = trapLinear().ToString();
  EXPECT_THAT(description, StartsWith("CalibrationTransformatorVantrelLinear[ V3.0CVantrelCalibrationConstants\n"
                                      "\tCalibrationConstantsFunctionalVantrel[ "));
  EXPECT_THAT(description, EndsWith("\tIndex offset[0] ] \n"));
}

TEST(VantrelLinear, MassRangesAreNotProvided) {
  EXPECT_THROW(trapLinear().monotonicMassRange(1), std::runtime_error);
  EXPECT_THROW(trapLinear().usableMassRange(1, 1), std::runtime_error);
}

TEST(VantrelQuadratic, InversionTakesTheRootNearTheLinearSolution) {
  const auto model = trapQuadratic(0, 1, 0.01);
  // 0.01 r^2 + r = 2: r = 2 / ((sqrt(1.08) + 1) / 2).
  const double near = 2 / ((std::sqrt(1.08) + 1) * 0.5);
  // The plain decimal guards the formula above, so a slip there cannot hide behind the same slip
  // in the model.
  EXPECT_NEAR(near, 1.9615242270663, 1e-12);
  EXPECT_DOUBLE_EQ(model.MassToRaw(2), near);
  EXPECT_DOUBLE_EQ(model.RawToMass(near), 2);
  // Below c0 the curve is reflected, so the round trip does not come back.
  EXPECT_DOUBLE_EQ(model.MassToRaw(-2), -near);
  // Forward, -1.9615 + 0.01 * 1.9615^2 is about -1.923 and not -2.
  EXPECT_NEAR(model.RawToMass(-near), -1.923, 1e-3);
  EXPECT_DOUBLE_EQ(model.MassToDIndex(2), near);
  EXPECT_EQ(model.MassToIndex(2), 2);
  EXPECT_DOUBLE_EQ(model.IndexToMass(10), 11);
  EXPECT_EQ(model.functionalDegree(), 2u);
}

TEST(VantrelQuadratic, SignOfTheLinearTermSelectsTheRoot) {
  // For c1 = -1 the roots are about -1.96 and 101.96, and the one close to the linear solution -2
  // is wanted. With c1 = 0 there is no linear solution to follow, and the positive root of r^2 =
  // 400 is taken.
  const struct {
    double c1, mass, raw;
  } cases[] = {
      {-1, 2, -2 / ((std::sqrt(1.08) + 1) * 0.5)},  // the root near -2
      {0, 4, 20},                                   // 0.01 r^2 = 4
  };
  for (const auto& c : cases) {
    const auto model = trapQuadratic(0, c.c1, 0.01);
    EXPECT_DOUBLE_EQ(model.MassToRaw(c.mass), c.raw) << c.c1;
    EXPECT_DOUBLE_EQ(model.RawToMass(c.raw), c.mass) << c.c1;
  }
}

TEST(VantrelQuadratic, ImpossibleMassFailsSinglyAndInBatches) {
  // The curve r - 0.01 r^2 peaks at 25 for r = 50, so mass 30 has no real solution: 1 - 0.04 * 30
  // = -0.2 would stand under the square root.
  const auto model = trapQuadratic(0, 1, -0.01);
  EXPECT_THAT([&] { model.MassToRaw(30); }, ThrowsMessage<std::logic_error>(StrEq(kComplex)));
  EXPECT_THAT([&] { model.MassToIndex(30); }, ThrowsMessage<std::logic_error>(StrEq(kComplex)));
  // A batch of 50 lets the element's own exception through. The conversion works in place without
  // rollback: entry 19 already holds its index when entry 20 throws.
  std::vector<double> few(50, 1.0);
  few[20] = 30;
  EXPECT_THAT([&] { model.MassToDIndex(few); }, ThrowsMessage<std::logic_error>(StrEq(kComplex)));
  EXPECT_DOUBLE_EQ(few[19], model.MassToDIndex(1.0));
  // With 1000 elements the exception type changes from logic_error to runtime_error, so a handler
  // for the first alone misses failures of large batches.
  std::vector<double> many(1000, 1.0);
  many[500] = 30;
  EXPECT_THAT([&] { model.MassToDIndex(many); }, ThrowsMessage<std::runtime_error>(StrEq(kParallelFailure)));
}

TEST(VantrelQuadratic, SharesTheIonTrapFrame) {
  const auto model = trapQuadratic(0, 1, 0.01);
  // Both sides hold the same constants, so only the class can make them unequal.
  EXPECT_FALSE(
      model.Equals(CalibrationTransformatorVantrelLinear(Constants::makeSharedFunctionalVantrelConstants(0, 1, 0.01),
                                                         Constants::makeSharedPhysicalVantrelConstants(0, 1))));
  EXPECT_TRUE(model.Equals(trapQuadratic(0, 1, 0.01)));
  EXPECT_EQ(model.GetTransformatorStrategy(), 2);
  EXPECT_EQ(model.GetCalibrationTypeWord(), 4097);
  EXPECT_EQ(model.GetConstantsTag(), "V3.0CVantrelCalibrationConstants");
  EXPECT_THAT(model.ToString(), StartsWith("CalibrationTransformatorVantrelQuadratic[ "));
  // Cloning through the interface must keep the dynamic type, else the copy would lose the c2
  // term.
  const auto clone = cloneAs<ICalibrationTransformator>(model);
  EXPECT_TRUE(dynamic_cast<const CalibrationTransformatorVantrelQuadratic*>(clone.get()) != nullptr);
  EXPECT_DOUBLE_EQ(clone->MassToRaw(2), model.MassToRaw(2));
}

TEST(VantrelMakers, BuildTheModelTheFactoryAsksFor) {
  const auto functional = Constants::makeSharedFunctionalVantrelConstants(0, 1, 0.01);
  const auto physical = Constants::makeSharedPhysicalVantrelConstants(0, 1);
  // The temporary owner returned by the maker lives until the end of the full expression, so the
  // raw pointer is valid during the cast.
  EXPECT_NE(
      dynamic_cast<CalibrationTransformatorVantrelLinear*>(makeVantrelLinearTransformator(functional, physical).get()),
      nullptr);
  EXPECT_NE(dynamic_cast<CalibrationTransformatorVantrelQuadratic*>(
                makeVantrelQuadraticTransformator(functional, physical).get()),
            nullptr);
  EXPECT_THAT([&] { makeVantrelLinearTransformator(nullptr, physical); },
              ThrowsMessage<std::invalid_argument>(StrEq("clone expects a non-null pointer")));
}

}  // namespace
}  // namespace ovra::calibration::Transformation
