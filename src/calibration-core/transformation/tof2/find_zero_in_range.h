#pragma once

#include <cmath>
#include <stdexcept>

namespace ovra::calibration::Transformation {

// A zero of f in [a, b] by Brent's bracketing method with inverse quadratic
// interpolation; f(a) and f(b) should differ in sign. Stops when the bracket is
// narrower than about tol, or after maxIterations, returning the best estimate
// either way. iterations, when given, receives the number of steps taken.
template <class Objective>
double findZeroInRange(double a, double b, Objective& f, double tol, unsigned maxIterations, unsigned* iterations) {
  constexpr double kRelativeTolerance = 4.440892098500626e-16;  // 2^-51
  unsigned localCounter = 0;
  unsigned& counter = iterations != nullptr ? *iterations : localCounter;
  counter = 0;
  if (tol < 0) throw std::runtime_error("findZeroInRange(): tol < 0.");
  if (a >= b) throw std::runtime_error("findZeroInRange(): b <= a.");

  double fa = f(a);
  double fb = f(b);
  double c = a;
  double fc = fa;
  while (counter < maxIterations) {
    const double e = b - a;
    if (std::fabs(fb) > std::fabs(fc)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = std::fabs(b) * kRelativeTolerance + tol * 0.5;
    const double xm = (c - b) * 0.5;
    if (tol1 >= std::fabs(xm) || fb == 0) return b;

    double d = xm;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p = 0;
      double q = 0;
      if (a == c) {
        p = (c - b) * s;
        q = 1 - s;
      } else {
        const double q1 = fa / fc;
        const double r = fb / fc;
        p = s * ((q1 - r) * (q1 * (c - b)) - (b - a) * (r - 1));
        q = ((q1 - 1) * (r - 1)) * (s - 1);
      }
      if (p > 0)
        q = -q;
      else
        p = -p;
      if ((c - b) * 0.75 * q - std::fabs(tol1 * q) * 0.5 > p && std::fabs(q * e * 0.5) > p) d = p / q;
    }
    if (std::fabs(d) < tol1) d = d > 0 ? tol1 : -tol1;
    a = b;
    fa = fb;
    b = b + d;
    fb = f(b);
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
      c = a;
      fc = fa;
    }
    ++counter;
  }
  return b;
}

}  // namespace ovra::calibration::Transformation
