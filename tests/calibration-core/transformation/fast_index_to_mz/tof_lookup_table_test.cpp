/*
 * Repeats the table and linear-correction checks with a real TOF calibration at a realistic size.
 * The first test compares table entries with the model, and the second lets FastIndexToMzActivator
 * approximate a slightly different calibration through the base's table.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/transformation/fast_index_to_mz/fast_index_to_mz_activator.h"
#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"

namespace ovra::calibration {
namespace {

using Transformation::CalibrationTransformatorTOFLinear;

// Unsigned 64-bit as a point count, so it is cast where an int index is needed.
constexpr std::uint64_t kPoints = 100000;

// mass = (t - c0)^2 / a1 with a1 = 1e12 / c1: about 2000 at the last of 100000 one-unit samples.
std::shared_ptr<const ICalibrationTransformator> tof(double c0, double c1) {
  return std::make_shared<CalibrationTransformatorTOFLinear>(
      std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(c0, c1, 0),
      std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(0, 1));
}

TEST(TofLookupTable, TableHoldsTheModelsOwnMasses) {
  const auto base = tof(0, 2e5);
  const auto table = enableLookupTableOptimization(base, kPoints);
  std::vector<double> masses;
  table->IndexToMass(0, static_cast<int>(kPoints) - 1, masses);
  for (int i : {0, 1, 4097, 50000, 99999}) EXPECT_EQ(masses[i], base->IndexToMass(i)) << i;
  // Stops at 99998 because the last index, 99999, lies outside the half-open table and would be
  // answered by the base.
  for (int i : {0, 777, 99998}) EXPECT_EQ(table->DIndexToMass(i), base->IndexToMass(i)) << i;
}

TEST(TofLookupTable, NeighbouringCalibrationIsApproximatedWithinTolerance) {
  const auto base = tof(0, 2e5);
  const FastIndexToMzActivator activator(base, kPoints, 1e-6);
  // The two calibrations are linked by a line: the matching base index is (t - 12.5) *
  // sqrt(1.00005), so a is about -12.5003 and b about 2.5e-5.
  const auto target = tof(12.5, 2.0001e5);
  double maxErr = -1;
  const auto approximation = activator.approximateElseOriginal(target, &maxErr);
  // Getting the target itself back would mean that no approximation was made, and the comparisons
  // below would prove nothing.
  ASSERT_NE(approximation, target);
  // Linear interpolation of a parabola with second difference 2 / a1 = 4e-7 is off by at most 5e-8.
  EXPECT_LE(maxErr, 5.1e-8);
  std::vector<double> indices(5000);
  // Runs from 10.25 to 97490.75, within the sampled range. The first index lies before the
  // target's c0 of 12.5 and so maps to a negative base index, outside the table.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = 10.25 + 19.5 * static_cast<double>(i);
  std::vector<double> fast;
  approximation->DIndexToMass(indices, fast);
  std::vector<double> exact;
  target->DIndexToMass(indices, exact);
  // Twice the interpolation bound of 5e-8, which leaves room for the error of the fitted line and
  // for rounding.
  for (std::size_t i = 0; i < indices.size(); ++i) EXPECT_NEAR(fast[i], exact[i], 1e-7) << indices[i];
}

}  // namespace
}  // namespace ovra::calibration
