/*
 * Solves the normal equations of a straight-line fit in closed form from four running sums, and
 * tells through the return value whether the data determine a line.
 */
#include "math/regression/linear_regression.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace ovra::math::detail {

bool linearRegression(const std::vector<double>& x, const std::vector<double>& y, double& intercept, double& slope,
                      const char* source) {
  if (x.size() != y.size()) throw std::runtime_error(std::string(source) + " linearRegression: x.size() != y.size()");
  double sxx = 0.0;
  double sx = 0.0;
  double sy = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += x[i] * x[i];
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
  }
  const auto n = static_cast<double>(x.size());
  const double determinant = n * sxx - sx * sx;
  // Equal x values end here: x = {2, 2} gives 2·8 - 4·4 = 0, and the divisions below would yield
  // no finite line.
  if (determinant != 0.0) {
    intercept = (sxx * sy - sxy * sx) / determinant;
    slope = (n * sxy - sy * sx) / determinant;
    return true;
  }
  intercept = 0.0;
  slope = 0.0;
  std::cerr << source << " linearRegression: coefficients ill-defined." << std::endl;
  return false;
}

}  // namespace ovra::math::detail
