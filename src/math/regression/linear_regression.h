#pragma once

// Ordinary least-squares fit of the line y = intercept + slope·x.

#include <vector>

namespace ovra::math::detail {

bool linearRegression(const std::vector<double>& x, const std::vector<double>& y, double& intercept, double& slope,
                      const char* source);

}  // namespace ovra::math::detail

// Returns true with the fitted line, or false with both outputs 0 when the fit
// is undefined (fewer than two distinct x values); the reason then goes to the
// standard error stream. Throws std::runtime_error when x and y differ in
// length, leaving the outputs untouched. Messages start with this header's path.
inline bool linearRegression(const std::vector<double>& x, const std::vector<double>& y, double& intercept,
                             double& slope) {
  return ovra::math::detail::linearRegression(x, y, intercept, slope, __FILE__);
}
