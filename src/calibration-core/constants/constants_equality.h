#pragma once

#include <algorithm>
#include <cmath>

namespace ovra::calibration::Constants {

// Three times the double machine epsilon.
inline constexpr double kRelativeTolerance = 6.661338147750939e-16;

// Zero equals -0; a NaN on either side is never equal.
inline bool equalWithinTolerance(double own, double other) {
  return std::max(std::fabs(own), std::fabs(other)) * kRelativeTolerance >= std::fabs(other - own);
}

}  // namespace ovra::calibration::Constants
