/*
 * Checks root finding for polynomials given lowest power first, and the ranges around a point on
 * which such a polynomial keeps rising. The range functions take a vigra polynomial and stop at
 * the zeros of its derivative nearest to the point; the shifted square-root variant carries these
 * bounds back to masses. Rejected input is expected to throw, and the complex root finder then
 * leaves its output vector as it was.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vigra/polynomial.hxx>

#include "math/polynomials/monotonic_range.h"
#include "math/polynomials/polynomial_roots.h"

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes coefficients lowest power first. The list must hold at least one entry, since the degree
// is its size minus one in unsigned arithmetic.
vigra::Polynomial<double> poly(std::vector<double> c) {
  return vigra::Polynomial<double>(c.begin(), static_cast<unsigned>(c.size() - 1), 1e-14);
}

TEST(PolynomialRoots, FindsRootsOfLinearAndQuadratic) {
  // The old entry must be gone afterwards: results replace the vector's content instead of being
  // appended.
  std::vector<std::complex<double>> roots{{9.0, 9.0}};
  const double linear[] = {6, -3};
  ovra::math::polynomialRoots(2, linear, roots);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_DOUBLE_EQ(roots[0].real(), 2.0);
  EXPECT_EQ(roots[0].imag(), 0.0);

  const double quadratic[] = {2, -3, 1};
  std::vector<double> real{42.0};
  ovra::math::polynomialRealRoots(3, quadratic, real);
  // 2 - 3x + x² = (x - 1)(x - 2); sorting keeps the test free of the order in which the roots
  // arrive.
  std::sort(real.begin(), real.end());
  ASSERT_EQ(real.size(), 2u);
  EXPECT_NEAR(real[0], 1.0, 1e-14);
  EXPECT_NEAR(real[1], 2.0, 1e-14);
}

TEST(PolynomialRoots, ComplexRootsAreNotReal) {
  const double c[] = {1, 0, 1};
  std::vector<std::complex<double>> roots;
  ovra::math::polynomialRoots(3, c, roots);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(std::abs(roots[0].imag()), 1.0, 1e-14);
  std::vector<double> real{1.0};
  ovra::math::polynomialRealRoots(3, c, real);
  EXPECT_TRUE(real.empty());
}

TEST(PolynomialRoots, RejectsBadCoefficientsAndKeepsOutput) {
  const double one[] = {1};
  // Carries two faults, a NaN and a zero leading coefficient, so the message tells which check ran
  // first.
  const double nanLow[] = {kNaN, 1, 0};
  const double infinite[] = {1, kInf};
  const double zeroTop[] = {1, 2, 0};
  std::vector<std::complex<double>> roots{{5, 0}};
  EXPECT_THAT([&] { ovra::math::polynomialRoots(1, one, roots); },
              ThrowsMessage<std::out_of_range>(StrEq("Too few coefficients.")));
  EXPECT_THAT([&] { ovra::math::polynomialRoots(0, nullptr, roots); },
              ThrowsMessage<std::out_of_range>(StrEq("Too few coefficients.")));
  EXPECT_THROW(ovra::math::polynomialRoots(3, nullptr, roots), std::invalid_argument);
  // Finiteness is checked for all coefficients before the leading one is.
  for (const auto& c : {nanLow, infinite})
    EXPECT_THAT([&] { ovra::math::polynomialRoots(c == nanLow ? 3 : 2, c, roots); },
                ThrowsMessage<std::invalid_argument>(StrEq("all polynomial coefficients must be finite numbers")));
  EXPECT_THAT([&] { ovra::math::polynomialRoots(3, zeroTop, roots); },
              ThrowsMessage<std::invalid_argument>(StrEq("Highest-order coefficient must not be zero.")));
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0], std::complex<double>(5, 0));
}

// Infinite bounds are compared exactly because inf - inf is NaN, which fits no tolerance.
void expectBound(double actual, double expected) {
  if (std::isinf(expected)) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_NEAR(actual, expected, 1e-12);
  }
}

TEST(PolynomialRoots, SolverFailureIsAnError) {
  // Finite coefficients whose ratio overflows: the companion matrix holds an infinity.
  const double c[] = {1e308, 1, 1e-300};
  std::vector<std::complex<double>> roots{{5, 0}};
  EXPECT_THROW(ovra::math::polynomialRoots(3, c, roots), std::runtime_error);
  EXPECT_EQ(roots.size(), 1u);
}

TEST(MonotonicPolyRange, BoundsByNearestDerivativeRoots) {
  const struct {
    std::vector<double> c;
    double x0, lower, upper;
  } cases[] = {
      {{0, -3, 0, 1}, 2, 1, kInf},     // x^3 - 3x, f' = 3x^2 - 3
      {{0, -3, 0, 1}, -2, -kInf, -1},  //
      {{1, 2}, 5, -kInf, kInf},        // linear, no critical point
      {{0, 0, -3, 0}, -1, -kInf, 0},   // declared cubic, really -3x^2
  };
  // A zero leading coefficient is accepted here, though polynomialRoots refuses it: -3x² has slope
  // 6 at -1 and turns at 0.
  for (const auto& c : cases) {
    const auto [lower, upper] = ovra::math::monotonicPolyRange(poly(c.c), c.x0);
    expectBound(lower, c.lower);
    expectBound(upper, c.upper);
  }
}

TEST(MonotonicPolyRange, RejectsPointsWhereNotIncreasing) {
  // The slopes at x0 = 0 are -3, 0 and -1, so flat and falling polynomials are both refused.
  for (const auto& c : {std::vector<double>{0, -3, 0, 1}, std::vector<double>{4}, std::vector<double>{1, -1}})
    EXPECT_THAT([&] { ovra::math::monotonicPolyRange(poly(c), 0.0); },
                ThrowsMessage<std::runtime_error>(StrEq("Polynomial not strictly monotonously increasing at x0.")));
}

TEST(MonotonicPolyShiftedSqrtRange, MapsRangeBackToMasses) {
  const struct {
    std::vector<double> c;
    double mass, m0, lower, upper;
  } cases[] = {
      {{0, 1}, 100, 0, 0, kInf},
      {{0, 1}, 100, 10, -10, kInf},
      {{0, 0, -1, 1}, 4, 0, 4.0 / 9.0, kInf},  // t = x^3 - x^2 turns at x = 2/3
  };
  // The cases fit x = sqrt(mass + m0): bounds in x are squared and m0 is taken off again. The last
  // case starts at x = 2 with the nearest turn below at 2/3, hence (2/3)² = 4/9; with m0 = 10 the
  // smallest x, 0, maps to -10.
  for (const auto& c : cases) {
    const auto [lower, upper] = ovra::calibration::monotonicPolyShiftedSqrtRange(poly(c.c), c.mass, c.m0);
    EXPECT_NEAR(lower, c.lower, 1e-12);
    EXPECT_EQ(upper, c.upper);
  }
  EXPECT_THAT(
      [&] {
        // mass + m0 = -5 + 4 = -1 has no real square root.
        ovra::calibration::monotonicPolyShiftedSqrtRange(poly({0, 1}), -5, 4);
      },
      ThrowsMessage<std::runtime_error>(StrEq("Mass->time mapping not defined for specified value of 'm0'")));
}

}  // namespace
