/*
 * Turns calibration coefficients into the flight-time polynomial that the range search and the
 * cubic inversion work on.
 */
#include "calibration-core/transformation/tof/tof_time_polynomial.h"

#include <cmath>

namespace ovra::calibration::Transformation {
namespace {

constexpr double kPolynomialEpsilon = 1e-14;
constexpr double kTimeScale = 1e12;

}  // namespace

vigra::Polynomial<double> tofTimePolynomial(const std::vector<double>& coefficients) {
  // The degree is one less than the count, and at least c0 and c1 must be present.
  vigra::Polynomial<double> time(static_cast<unsigned int>(coefficients.size() - 1), kPolynomialEpsilon);
  time[0] = coefficients[0];
  // With c1 = 250000 the slope is sqrt(4000000) = 2000.
  time[1] = std::sqrt(kTimeScale / coefficients[1]);
  for (std::size_t i = 2; i < coefficients.size(); ++i) time[static_cast<unsigned int>(i)] = coefficients[i];
  return time;
}

}  // namespace ovra::calibration::Transformation
