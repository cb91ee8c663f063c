/*
 * Evaluates the cubic of the interval around a position by weighting the node values and second
 * derivatives at its two ends. Both overloads reject unusable tables before they read a node. The
 * list overload applies the same formula, but carries the interval between inputs and keeps the
 * factors that depend only on the interval's width.
 */
#include "math/splines/cubic_spline.h"

#include "math/splines/node_search.h"

namespace ovra::math {

namespace {

constexpr double kSixth = 0.16666666666666666;

bool tablesUsable(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& y2) {
  return !xs.empty() && ys.size() == xs.size() && y2.size() == xs.size();
}

}  // namespace

bool CCubicSpline::CalcInterpolation(double x, double& y, const std::vector<double>& xs, const std::vector<double>& ys,
                                     const std::vector<double>& y2) const {
  if (!tablesUsable(xs, ys, y2)) {
    y = 0.0;
    return false;
  }
  const auto [klo, khi] = bisectNodes(xs, x);
  const double h = xs[khi] - xs[klo];
  // a and b are the weights of the lower and upper node and add up to 1. At x = xs[klo], a is 1
  // and b is 0, so both cubic terms vanish and y is ys[klo].
  const double a = (xs[khi] - x) / h;
  const double b = (x - xs[klo]) / h;
  y = ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * (h * h) / 6 + (a * ys[klo] + b * ys[khi]);
  return true;
}

bool CCubicSpline::CalcInterpolation(const std::vector<double>& x, std::vector<double>& y,
                                     const std::vector<double>& xs, const std::vector<double>& ys,
                                     const std::vector<double>& y2) const {
  if (x.empty() || y.empty() || !tablesUsable(xs, ys, y2)) {
    y.assign(x.size(), 0.0);
    return false;
  }
  y.resize(x.size());
  NodeInterval at = bisectNodes(xs, x[0]);
  // xs.size() is no valid interval index, so the first input always computes the factors.
  std::size_t cachedLo = xs.size();
  double invH = 0.0;
  double h2Sixth = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double v = x[i];
    trackNodes(xs, v, at);
    if (at.lo != cachedLo) {
      const double h = xs[at.hi] - xs[at.lo];
      invH = 1 / h;
      h2Sixth = h * h * kSixth;
      cachedLo = at.lo;
    }
    const double u = v * invH - xs[at.lo] * invH;
    const double w = xs[at.hi] * invH - v * invH;
    y[i] = ((u * u * u - u) * y2[at.hi] + (w * w * w - w) * y2[at.lo]) * h2Sixth + (w * ys[at.lo] + u * ys[at.hi]);
  }
  return true;
}

}  // namespace ovra::math
