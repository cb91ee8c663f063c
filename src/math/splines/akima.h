#pragma once

// Evaluation of a piecewise Hermite cubic given by its nodes xs (ascending),
// node values ys and node slopes. Beyond the nodes the end values hold (slope
// 0); with two nodes the line through the first node continues everywhere.
// A positive constraint clamps each interval from below at its smaller node
// value, a negative one from above at its larger. Stateless.

#include <vector>

namespace ovra::math {

class CAkima {
 public:
  // Throws std::invalid_argument when ys or slopes differ in length from xs.
  void CalcInterpolation(double x, double& y, double& dy, const std::vector<double>& xs, const std::vector<double>& ys,
                         const std::vector<double>& slopes, int constraint) const;
  // y and dy get x.size() values; suited to ascending x.
  void CalcInterpolation(const std::vector<double>& x, std::vector<double>& y, std::vector<double>& dy,
                         const std::vector<double>& xs, const std::vector<double>& ys,
                         const std::vector<double>& slopes, int constraint) const;
};

}  // namespace ovra::math
