#pragma once

// Intervals on which a polynomial keeps increasing. Ranges are (lower, upper)
// and may be unbounded (-inf, +inf).

#include <utility>

namespace vigra {
template <class T>
class Polynomial;
}

namespace ovra::math {

// The widest open interval around x0 on which f increases, bounded by the
// nearest real roots of f' on either side. Throws std::runtime_error when
// f'(x0) <= 0.
std::pair<double, double> monotonicPolyRange(const vigra::Polynomial<double>& f, double x0);

}  // namespace ovra::math

namespace ovra::calibration {

// The mass range around `mass` on which p(sqrt(m + m0)) increases, for
// polynomials of flight time over the square root of the shifted mass. Throws
// std::runtime_error when mass + m0 < 0.
std::pair<double, double> monotonicPolyShiftedSqrtRange(const vigra::Polynomial<double>& p, double mass, double m0);

}  // namespace ovra::calibration
