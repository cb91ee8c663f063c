/*
 * Evaluates a cubic per interval from node values and node slopes, for one position or for a list
 * of them. Both overloads check the table lengths first and treat tables of fewer than three nodes
 * apart. From three nodes on, a position outside the nodes takes the end value, and one inside
 * goes to its interval's cubic, which the constraint then limits. The scalar overload scans for
 * the interval from the left; the list overload carries it from one position to the next.
 */
#include "math/splines/akima.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/diagnostics/throw.h"
#include "math/splines/node_search.h"

namespace ovra::math {

namespace {

void checkSizes(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& slopes) {
  if (ys.size() != xs.size())
    OVRA_THROW_LOCATED(std::invalid_argument("CalcInterpolation failed because y.size() " + std::to_string(ys.size()) +
                                             "!= x.size() " + std::to_string(xs.size())));
  if (slopes.size() != xs.size())
    OVRA_THROW_LOCATED(std::invalid_argument("CalcInterpolation failed because slopes.size() " +
                                             std::to_string(slopes.size()) + "!= x.size() " +
                                             std::to_string(xs.size())));
}

void clamp(double& y, double& dy, double a, double b, int constraint) {
  if (constraint > 0) {
    const double lo = std::min(a, b);
    if (y < lo) {
      y = lo;
      // y is held constant here, so its derivative has to become 0 with it.
      dy = 0.0;
    }
  } else if (constraint < 0) {
    const double hi = std::max(a, b);
    if (y > hi) {
      y = hi;
      dy = 0.0;
    }
  }
}

// The cubic of interval [i - 1, i] at x.
void hermite(double x, std::size_t i, double& y, double& dy, const std::vector<double>& xs,
             const std::vector<double>& ys, const std::vector<double>& slopes, int constraint) {
  const double h = xs[i] - xs[i - 1];
  const double t = x - xs[i - 1];
  const double m = (ys[i] - ys[i - 1]) / h;
  const double d0 = slopes[i - 1];
  const double d1 = slopes[i];
  // c2 and c3 follow from requiring the value ys[i] and the slope d1 at t = h. With h = 1, node
  // values 0 and 1 and both slopes 0, m = 1 gives c2 = 3 and c3 = -2, so y is 0.5 at t = 0.5.
  const double c2 = (3 * m - 2 * d0 - d1) / h;
  const double c3 = (d0 + d1 - 2 * m) / h / h;
  y = ys[i - 1] + d0 * t + c2 * (t * t) + c3 * (t * t * t);
  dy = d0 + 2 * c2 * t + 3 * c3 * (t * t);
  clamp(y, dy, ys[i - 1], ys[i], constraint);
}

// Values beyond the nodes: the end value with slope 0. Returns false inside.
bool beyondNodes(double x, double& y, double& dy, const std::vector<double>& xs, const std::vector<double>& ys) {
  // Both comparisons are strict, so a position exactly on an end node still gets the cubic, and
  // with it that node's slope instead of 0.
  if (x < xs.front()) {
    y = ys.front();
  } else if (x > xs.back()) {
    y = ys.back();
  } else {
    return false;
  }
  dy = 0.0;
  return true;
}

}  // namespace

void CAkima::CalcInterpolation(double x, double& y, double& dy, const std::vector<double>& xs,
                               const std::vector<double>& ys, const std::vector<double>& slopes, int constraint) const {
  checkSizes(xs, ys, slopes);
  const std::size_t n = xs.size();
  if (n == 0) {
    y = 0.0;
    dy = 0.0;
  } else if (n == 1) {
    y = ys[0];
    dy = 0.0;
  } else if (n == 2) {
    dy = slopes[0];
    y = ys[0] + (x - xs[0]) * slopes[0];
    clamp(y, dy, ys[0], ys[1], constraint);
  } else if (!beyondNodes(x, y, dy, xs, ys)) {
    std::size_t i = 1;
    while (i < n && !(x < xs[i])) ++i;
    // At x equal to the last node the scan runs on to n, which min brings back to the last
    // interval.
    hermite(x, std::min(i, n - 1), y, dy, xs, ys, slopes, constraint);
  }
}

void CAkima::CalcInterpolation(const std::vector<double>& x, std::vector<double>& y, std::vector<double>& dy,
                               const std::vector<double>& xs, const std::vector<double>& ys,
                               const std::vector<double>& slopes, int constraint) const {
  checkSizes(xs, ys, slopes);
  y.resize(x.size());
  dy.resize(x.size());
  if (xs.size() <= 2 || x.empty()) {
    // Small tables follow the scalar overload's own rules, and an empty x has no x[0] to start the
    // search below from.
    for (std::size_t k = 0; k < x.size(); ++k) CalcInterpolation(x[k], y[k], dy[k], xs, ys, slopes, constraint);
    return;
  }
  NodeInterval at = bisectNodes(xs, x[0]);
  for (std::size_t k = 0; k < x.size(); ++k) {
    trackNodes(xs, x[k], at);
    if (!beyondNodes(x[k], y[k], dy[k], xs, ys)) hermite(x[k], at.hi, y[k], dy[k], xs, ys, slopes, constraint);
  }
}

}  // namespace ovra::math
