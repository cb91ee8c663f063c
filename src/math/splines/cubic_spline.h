#pragma once

// Evaluation of a cubic spline given by its nodes xs (ascending), node values
// ys and second derivatives y2. Outside the nodes the end interval's cubic
// continues. Stateless.

#include <vector>

namespace ovra::math {

class CCubicSpline {
 public:
  // False (with y = 0) when the three tables are empty or differ in length.
  bool CalcInterpolation(double x, double& y, const std::vector<double>& xs, const std::vector<double>& ys,
                         const std::vector<double>& y2) const;
  // y gets x.size() values. Suited to ascending x: the interval is carried
  // from one input to the next.
  bool CalcInterpolation(const std::vector<double>& x, std::vector<double>& y, const std::vector<double>& xs,
                         const std::vector<double>& ys, const std::vector<double>& y2) const;
};

}  // namespace ovra::math
