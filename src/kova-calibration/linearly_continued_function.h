#pragma once

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::math {

// A function on [x0, x1] continued beyond both ends along its tangents there,
// with its inverse. `Function` offers operator()(x) and inverse(y) on the
// interval; the slopes at the ends are the caller's, so that they can be
// checked before the function is built. The continuation serves rising and
// falling functions alike.
template <class Function>
class LinearlyContinuedFunction {
 public:
  LinearlyContinuedFunction(const Function& function, double x0, double x1, double s0, double s1)
      : function_(function), x0_(x0), y0_(function(x0)), s0_(s0), x1_(x1), y1_(function(x1)), s1_(s1) {
    if (x0 >= x1) OVRA_THROW(std::invalid_argument("x1 must be > x0."));
    if (s0 * s1 <= 0) OVRA_THROW(std::invalid_argument("slopes must be non-zero and have same sign."));
  }

  double operator()(double x) const {
    if (x <= x0_) return (x - x0_) * s0_ + y0_;
    if (x >= x1_) return (x - x1_) * s1_ + y1_;
    return function_(x);
  }

  double inverse(double y) const {
    if ((s0_ >= 0 && y <= y0_) || (s0_ <= 0 && y >= y0_)) return (y - y0_) / s0_ + x0_;
    if ((s1_ >= 0 && y >= y1_) || (s1_ <= 0 && y <= y1_)) return (y - y1_) / s1_ + x1_;
    return function_.inverse(y);
  }

 private:
  Function function_;
  double x0_, y0_, s0_;
  double x1_, y1_, s1_;
};

}  // namespace ovra::math
