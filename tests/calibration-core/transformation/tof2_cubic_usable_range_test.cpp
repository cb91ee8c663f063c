#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"
#include "calibration-core/transformation/tof2/find_zero_in_range.h"
#include "calibration-core/transformation/tof_fixtures.h"

namespace ovra::calibration::Transformation {
namespace {

using testing::grid;
using testing::kUnitSlope;
using testing::tof2;

constexpr double kLargest = std::numeric_limits<double>::max();

template <class F>
std::string runtimeErrorOf(F call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "none";
}

TEST(Tof2CubicUsableRange, RisingLawIsUsableFromOneUpward) {
  const CalibrationTransformatorTOF2Cubic model(tof2(500, 1.1e6, 0.5, 0.001, 0), grid());
  // The exact lower end is mass 0, moved one unit inward; the infinite upper
  // time makes the upper end the largest double, whose round trip is NaN.
  EXPECT_EQ(model.usableMassRange(1000, 1e-6), std::make_pair(1.0, kLargest - 1));
  EXPECT_EQ(model.usableMassRange(1000, 0), std::make_pair(1.0, kLargest - 1));
}

TEST(Tof2CubicUsableRange, FallingCubicIsCutWhereTheRoundTripFails) {
  const CalibrationTransformatorTOF2Cubic model(tof2(500, 1.1e6, 0.5, -1e-4, 0), grid());
  const auto [lower, upper] = model.usableMassRange(1000, 1e-6);
  EXPECT_EQ(lower, 1.0);
  // The time peaks near mass 1.6869e7; the inversion is worse than 1e-6 well
  // before that, and the end sits where the error reaches 1e-6.
  EXPECT_LT(upper, 1.6869e7);
  EXPECT_GT(upper, 1000.0);
  const RoundTripErrorObjective error{model, 1e-6};
  EXPECT_NEAR(error(upper), 0.0, 1e-7);
}

TEST(Tof2CubicUsableRange, FailsWhereItCannotAnswer) {
  // The inversion misses mass 100 by about 1.1.
  const CalibrationTransformatorTOF2Cubic poor(tof2(0, kUnitSlope, 1e-9, 0.001, 0), grid());
  EXPECT_EQ(runtimeErrorOf([&] { poor.usableMassRange(100, 0.5); }),
            "usableMassRange(): round-trip error at specified mass inside range already too large");
  // Without a quadratic term the approximate time at infinite mass is
  // inf * 0, and the NaN time reaches the root finder.
  const CalibrationTransformatorTOF2Cubic noQuadratic(tof2(0, kUnitSlope, 0, 0.001, 0), grid());
  EXPECT_THROW(noQuadratic.usableMassRange(100, 0.5), std::invalid_argument);
  const CalibrationTransformatorTOF2Cubic linearInDisguise(tof2(0, kUnitSlope, 0, 0, 5), grid());
  EXPECT_EQ(runtimeErrorOf([&] { linearInDisguise.usableMassRange(100, 1e-6); }),
            "Failed to determine roots of polynomial: order < 2.");
}

TEST(Tof2CubicUsableRange, ExactInversionPicksTheRootInsideTheRange) {
  const CalibrationTransformatorTOF2Cubic model(tof2(500, 1.1e6, 0.5, 0.001, 0), grid());
  const double time = model.MassToRaw(1000);
  EXPECT_NEAR(model.exactRawToMass(time, 0, 1e6), 1000, 1e-9);
  // No root inside [2000, 3000]: the boundary whose time is nearer wins.
  EXPECT_EQ(model.exactRawToMass(time, 2000, 3000), 2000);
  EXPECT_EQ(model.exactRawToMass(time, 0, 500), 500);
  const double s = std::sqrt(400.0);
  EXPECT_DOUBLE_EQ(model.approximateMassToRaw(400), (s * 0.5 + std::sqrt(1e12 / 1.1e6)) * s + 500);
}

TEST(Tof2CubicUsableRange, TextsOfCoefficientsAndRanges) {
  const CalibrationTransformatorTOF2Cubic model(tof2(500, 1.1e6, 0.5, 0.001, 0), grid());
  EXPECT_EQ(model.coefficientsToString(), "500 1100000 0.5 0.0010000000000000000208 0");
  EXPECT_EQ(pairToString({1, 2.5}), "[ 1 / 2.5 ]");
}

TEST(FindZeroInRange, ConvergesOnABracketedZero) {
  auto f = [](double x) { return x * x - 2; };
  unsigned fine = 99;
  EXPECT_NEAR(findZeroInRange(0.0, 2.0, f, 0.0, 1000, &fine), std::sqrt(2.0), 2.5e-16);
  EXPECT_LT(fine, 100u);
  unsigned coarse = 0;
  EXPECT_NEAR(findZeroInRange(0.0, 2.0, f, 1e-3, 1000, &coarse), std::sqrt(2.0), 1e-3);
  EXPECT_LT(coarse, fine);

  unsigned none = 5;
  EXPECT_EQ(findZeroInRange(0.0, 2.0, f, 0.0, 0, &none), 2.0);
  EXPECT_EQ(none, 0u);
}

TEST(FindZeroInRange, RejectsBadArguments) {
  auto f = [](double x) { return x; };
  unsigned iterations = 7;
  EXPECT_EQ(runtimeErrorOf([&] { findZeroInRange(2.0, 0.0, f, 0.0, 10, &iterations); }), "findZeroInRange(): b <= a.");
  EXPECT_EQ(iterations, 0u);
  EXPECT_EQ(runtimeErrorOf([&] { findZeroInRange(0.0, 2.0, f, -1.0, 10, nullptr); }), "findZeroInRange(): tol < 0.");
}

}  // namespace
}  // namespace ovra::calibration::Transformation
