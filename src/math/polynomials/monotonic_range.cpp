/*
 * Finds the interval around a start point on which a polynomial rises, by taking the real roots of
 * its derivative nearest to that point. The calibration function applies this to a polynomial in
 * the square root of a shifted mass: it converts the mass to that variable, asks for the range
 * there and converts the ends back. Inputs and intermediate results go to trace logs along the
 * way.
 */
#include "math/polynomials/monotonic_range.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <vigra/polynomial.hxx>

#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"
#include "foundation/logger/log_record.h"
#include "foundation/logger/logger.h"
#include "math/polynomials/polynomial_roots.h"

namespace ovra::math {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr logging::Level::type kTrace = logging::Level::Trace;

// Made while the library loads, so that a fork can never catch it half made,
// and never destroyed.
const lifetime::Immortal<logging::Logger> kRangeLogger("ovra.math.monotonicPolyRange");

const logging::Logger& rangeLogger() { return *kRangeLogger; }

void logPolynomial(const char* label, const vigra::Polynomial<double>& p) {
  logging::LogRecord record({&rangeLogger(), kTrace});
  record << label;
  for (unsigned k = 0; k <= p.order(); ++k) {
    if (k > 0) record << " ";
    record << p[k];
  }
}

void logRoots(const std::vector<double>& roots) {
  // Leaves before the loop over the roots when tracing is off.
  if (!rangeLogger().isEnabled(kTrace)) return;
  logging::LogRecord record({&rangeLogger(), kTrace});
  record << "Real roots: ";
  for (const double root : roots) record << root << " ";
}

double evaluateHorner(const vigra::Polynomial<double>& p, double x) {
  double value = p[p.order()];
  // The condition tests k before decrementing it, so the body sees order - 1 down to 0 and the
  // unsigned counter never wraps inside it. A constant skips the body.
  for (unsigned k = p.order(); k-- > 0;) value = value * x + p[k];
  return value;
}

// Takes a copy, because minimizeOrder changes the polynomial.
std::vector<double> sortedRealRoots(vigra::Polynomial<double> g) {
  // Zero leading coefficients would make the companion matrix undefined.
  g.minimizeOrder(0.0);
  std::vector<double> roots;
  // The root finder expects the number of coefficients, one more than the order, and refuses fewer
  // than two. A constant therefore yields an empty list without a call.
  if (g.order() > 0) polynomialRealRoots(g.order() + 1, g.begin(), roots);
  logRoots(roots);
  std::sort(roots.begin(), roots.end());
  return roots;
}

}  // namespace

// For f = 3x - x³ and x0 = 0, f' = 3 - 3x² is 3 at x0 and has the roots -1 and 1, so the result is
// (-1, 1). At x0 = 2, f' is -9 and the call throws.
std::pair<double, double> monotonicPolyRange(const vigra::Polynomial<double>& f, double x0) {
  logPolynomial("f(x) poly: ", f);
  const vigra::Polynomial<double> g = f.getDerivative();
  logPolynomial("f'(x) poly: ", g);
  if (evaluateHorner(g, x0) <= 0.0)
    OVRA_THROW(std::runtime_error("Polynomial not strictly monotonously increasing at x0."));
  const std::vector<double> roots = sortedRealRoots(g);
  if (roots.empty()) return {-kInfinity, kInfinity};
  // Both searches rely on the sorted roots. upper_bound gives the first root above x0, and the
  // element before lower_bound is the last one below it.
  const auto above = std::upper_bound(roots.begin(), roots.end(), x0);
  const double upper = above == roots.end() ? kInfinity : *above;
  const auto below = std::lower_bound(roots.begin(), roots.end(), x0);
  const double lower = below == roots.begin() ? -kInfinity : *std::prev(below);
  return {lower, upper};
}

}  // namespace ovra::math

namespace ovra::calibration {

namespace {

// Made while the library loads, so that a fork can never catch it half made,
// and never destroyed.
const lifetime::Immortal<logging::Logger> kSqrtRangeLogger("ovra.calibration_core.monotonicPolySqrtRange");

const logging::Logger& sqrtRangeLogger() { return *kSqrtRangeLogger; }

void logRange(const char* label, double lower, double upper) {
  logging::LogRecord record({&sqrtRangeLogger(), logging::Level::Trace});
  record << label << lower << "," << upper << "]";
}

}  // namespace

// With m0 = 1 and mass = 3 the search starts at sqrt(4) = 2. If x may run from -1 to 5, the masses
// run from 0 - 1 = -1 to 25 - 1 = 24.
std::pair<double, double> monotonicPolyShiftedSqrtRange(const vigra::Polynomial<double>& p, double mass, double m0) {
  const double shifted = mass + m0;
  if (shifted < 0.0) OVRA_THROW(std::runtime_error("Mass->time mapping not defined for specified value of 'm0'"));
  const auto [xLow, xHigh] = math::monotonicPolyRange(p, std::sqrt(shifted));
  logRange("Calculated monotonic x range is: [", xLow, xHigh);
  // x is a square root and cannot be negative. Without the clamp, squaring would turn a bound of
  // -3 into 9 and -inf into +inf.
  const double lower = std::pow(std::max(xLow, 0.0), 2) - m0;
  // xHigh lies above the non-negative start point, so squaring keeps the order, and +inf stays
  // +inf.
  const double upper = std::pow(xHigh, 2) - m0;
  logRange("Calculated monotonic mass range is: [", lower, upper);
  return {lower, upper};
}

}  // namespace ovra::calibration
