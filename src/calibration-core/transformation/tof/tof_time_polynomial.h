#pragma once

#include <vector>

#include <vigra/polynomial.hxx>

namespace ovra::calibration::Transformation {

// The flight time over s = sqrt(shifted mass): coefficients c0, c1, c2, c3 (as
// many as given) become c0 + sqrt(1e12 / c1) * s + c2 * s^2 + c3 * s^3, in
// ascending order. A negative 1e12 / c1 gives a NaN slope.
vigra::Polynomial<double> tofTimePolynomial(const std::vector<double>& coefficients);

}  // namespace ovra::calibration::Transformation
