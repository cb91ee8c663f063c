/*
 * Tests the choice between a fast approximation and the exact target model. FastIndexToMzActivator
 * takes a base model, a number of table points and an optional tolerance, and
 * approximateElseOriginal returns the target pointer itself if the worst error on a small grid of
 * masses exceeds that tolerance. The test models square the index, so the expected error can be
 * calculated independently. Bad settings are refused by the constructor, bad targets by the call.
 */
#include "calibration-core/transformation/fast_index_to_mz/fast_index_to_mz_activator.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "square_law_model.h"

namespace ovra::calibration {
namespace {

using detail::makeMzTestGrid;
using detail::makeSequence;
using test_support::SquareLawModel;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Indices 0 to 1000, so the table ends at mass 1000 * 1000 = 1e6, the upper end of the grid in the
// tolerance test.
constexpr std::uint64_t kPoints = 1001;

std::shared_ptr<const ICalibrationTransformator> base() { return std::make_shared<SquareLawModel>(); }
// Index t of this target is index 2 + 1.5 t of the base.
std::shared_ptr<const ICalibrationTransformator> target() { return std::make_shared<SquareLawModel>(2, 1.5); }

// Between two integer indices the table of index^2 is off by f (1 - f), f the fraction.
double expectedWorstError(const std::vector<double>& masses, double& worstMass) {
  // At index n + f the table gives n * n + f * (2 n + 1), and the exact square is n * n + 2 n f +
  // f * f. The difference is f - f * f, at most 0.25 at f = 0.5.
  double worst = 0;
  for (double mass : masses) {
    const double p = std::sqrt(mass);
    const double f = p - std::floor(p);
    // Strictly greater keeps the first of equal errors, and worstMass stays untouched if no mass
    // has an error.
    if (f * (1 - f) > worst) {
      worst = f * (1 - f);
      worstMass = mass;
    }
  }
  return worst;
}

// Ten masses make nine steps, so 0 to 9 has step 1. Between 1 and the next double, a ninth of the
// gap vanishes when added to 1, so a loop that adds until it passes the end would never finish.
TEST(MzTestGrid, LaysTenMassesOverTheRange) {
  EXPECT_THAT(makeMzTestGrid(0, 9), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  EXPECT_THAT(makeMzTestGrid(9, 0), ElementsAre(9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
  EXPECT_THAT(makeMzTestGrid(5, 5), ElementsAre(5, 5));
  // Repeated addition of 0.1 reaches eleven values within 1; ten are kept.
  EXPECT_EQ(makeSequence(0, 1, 0.1).size(), 11u);
  EXPECT_EQ(makeMzTestGrid(0, 0.9).size(), 10u);
  // Masses that differ in their last bit still give a short grid.
  EXPECT_LE(makeMzTestGrid(1, std::nextafter(1.0, 2.0)).size(), 10u);

  // A step that leads away from the end could not reach it and is refused, in both directions.
  EXPECT_THAT([] { makeSequence(0, 1, -1); },
              ThrowsMessage<std::logic_error>(StrEq("size > 1, by <= 0 and from <= to")));
  EXPECT_THAT([] { makeSequence(1, 0, 1); }, ThrowsMessage<std::logic_error>(StrEq("size > 1, by >= 0 and from > to")));
}

TEST(FastIndexToMzActivator, ApproximatesWithinTheTolerance) {
  double maxErr = -1;
  double worstMz = -1;
  const FastIndexToMzActivator generous(base(), kPoints, 1.0);
  const auto approximation = generous.approximateElseOriginal(target(), &maxErr, &worstMz);
  ASSERT_NE(approximation, target());
  EXPECT_THAT(approximation->ToString(), ::testing::StartsWith("LinearCorrectionTransformator["));

  double expectedMass = 0;
  // The worst of the ten masses is 6e6 / 9, about 666666.67. Its root 816.4966 has f = 0.4966,
  // which gives an error of about 0.24999.
  const double expected = expectedWorstError(makeMzTestGrid(0, 1e6), expectedMass);
  EXPECT_NEAR(maxErr, expected, 1e-6);
  EXPECT_EQ(worstMz, expectedMass);

  // An error equal to the tolerance is accepted; the next larger one is not.
  const auto t = target();
  EXPECT_NE(FastIndexToMzActivator(base(), kPoints, maxErr).approximateElseOriginal(t), t);
  // A refusal is recognized by getting the same pointer back, which is why the target is kept in
  // t.
  EXPECT_EQ(FastIndexToMzActivator(base(), kPoints, std::nextafter(maxErr, 0.0)).approximateElseOriginal(t), t);
}

TEST(FastIndexToMzActivator, WithoutToleranceAlwaysApproximates) {
  // nullopt switches the tolerance test off, unlike 0.0, which accepts nothing but a zero error.
  const FastIndexToMzActivator activator(base(), kPoints, std::nullopt);
  const auto t = target();
  EXPECT_NE(activator.approximateElseOriginal(t), t);
}

TEST(FastIndexToMzActivator, ZeroToleranceKeepsAnyInexactTarget) {
  const FastIndexToMzActivator activator(base(), kPoints, 0.0);
  const auto t = target();
  EXPECT_EQ(activator.approximateElseOriginal(t), t);
}

TEST(FastIndexToMzActivator, RejectsBadArguments) {
  EXPECT_THAT([] { FastIndexToMzActivator(base(), kPoints, -1e-9); },
              ThrowsMessage<std::invalid_argument>(StrEq("max_mz_abserr must be >= 0")));
  EXPECT_THAT([] { FastIndexToMzActivator(base(), 0, 1.0); },
              ThrowsMessage<std::invalid_argument>(StrEq("num_index_points needs to be > 0.")));
  const FastIndexToMzActivator activator(base(), kPoints, 1.0);
  EXPECT_THAT([&] { activator.approximateElseOriginal(nullptr); },
              ThrowsMessage<std::invalid_argument>(StrEq("Need non-null target transformator.")));
  // The third argument is the index offset. Shift 0 and slope 1 match the base, so the offset 0.5
  // is the reason for the refusal.
  const auto shifted = std::make_shared<SquareLawModel>(0, 1, 0.5);
  EXPECT_THAT([&] { activator.approximateElseOriginal(shifted); },
              ThrowsMessage<std::invalid_argument>(StrEq("Target transformator needs to have index offset = 0.")));
}

}  // namespace
}  // namespace ovra::calibration
