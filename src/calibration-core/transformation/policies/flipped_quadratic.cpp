/*
 * Finds one real root, picking the formula by the signs of the discriminant and of b so that terms
 * of like sign are added.
 */
#include "calibration-core/transformation/policies/flipped_quadratic.h"

#include <cmath>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::detail {
namespace {

double solveFlippedContinuedQuadraticEquationDegenerate(double b, double c) {
  if (b > 0) return -c / b;
  if (b < 0) OVRA_THROW(std::runtime_error("Case b*x + c with negative slope."));
  OVRA_THROW(std::runtime_error("Polynomial is constant."));
}

}  // namespace

double solveFlippedContinuedQuadraticEquation(double a, double b, double c) {
  if (a == 0) return solveFlippedContinuedQuadraticEquationDegenerate(b, c);
  const double d = b * b - 4 * a * c;
  if (d >= 0) {
    const double e = std::sqrt(d);
    // For a=1, b=3, c=-4, d is 25 and the root is -4 / (-0.5 * 8) = 1.
    return b >= 0 ? c / (-0.5 * (e + b)) : -0.5 * (b - e) / a;
  }
  const double e = std::sqrt(-d);
  // Solves the parabola mirrored at its vertex: x^2 + 4 becomes 4 - x^2, giving -2.
  return b <= 0 ? (c - b * b / (2 * a)) / (-0.5 * (e - b)) : -0.5 * (-b - e) / (-a);
}

}  // namespace ovra::calibration::detail
