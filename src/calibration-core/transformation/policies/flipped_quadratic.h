#pragma once

namespace ovra::calibration::detail {

// One root of a*x^2 + b*x + c = 0, continued smoothly where the discriminant is
// negative. A linear polynomial must rise; a constant one has no root.
double solveFlippedContinuedQuadraticEquation(double a, double b, double c);

}  // namespace ovra::calibration::detail
