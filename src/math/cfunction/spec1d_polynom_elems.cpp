/*
 * Evaluates a polynomial and its first derivative over the whole axis with Horner's scheme, and
 * continues both outside a range as the element's kind demands. The shared base holds the
 * coefficients and the degree derived from them. Elements with a range test each point against it,
 * with one common margin, and pick either the polynomial or their continuation. The constructors
 * bring the coefficient and range lists to a minimum size, and the evaluators index them without
 * further checks.
 */
#include "math/cfunction/spec1d_polynom_elems.h"

#include <algorithm>
#include <cmath>

namespace ovra::math {

namespace {

// An absolute margin, so that a point like 1 + 5e-11 still counts as inside [0, 1]. For ends
// around 1e7 and larger it is lost in rounding and the comparison becomes exact.
constexpr double kRangeMargin = 1e-10;
// 2^1023: the range of a polynomial that was given none.
constexpr double kUnbounded = 8.98846567431158e307;
constexpr double kDefaultDecay = 1.0;
constexpr double kRealPowerLow = 1e-10;
constexpr double kRealPowerHigh = 1.0;

bool inside(double x, double lo, double hi) { return lo - kRangeMargin <= x && x <= hi + kRangeMargin; }

// A single value is dropped in favour of the unbounded range. Longer lists come back whole, which
// the ZUV element needs for its third entry.
std::vector<double> rangeOrUnbounded(const std::vector<double>& x) {
  if (x.size() < 2) return {-kUnbounded, kUnbounded};
  return x;
}

}  // namespace

// The substitute {0.0} keeps the degree at 0 or above, so P and DP can read the top coefficient
// unchecked. The degree is computed from m_vCoeffs, which must therefore stay declared before
// m_nDegree. Zero leading coefficients are kept: {1, 0} has degree 1.
CSpec1dPolynomElem::CSpec1dPolynomElem(unsigned geomIndex, const std::vector<double>& coefficients)
    : CFuncBaseElem(geomIndex),
      m_vCoeffs(coefficients.empty() ? std::vector<double>{0.0} : coefficients),
      m_nDegree(static_cast<int>(m_vCoeffs.size() - 1)) {}

// Horner from the highest coefficient down: {1, 2, 3} at x = 2 gives 3, then 3·2 + 2 = 8, then 8·2
// + 1 = 17.
double CSpec1dPolynomElem::P(double x) const {
  double value = m_vCoeffs[static_cast<std::size_t>(m_nDegree)];
  for (int k = m_nDegree - 1; k >= 0; --k) value = value * x + m_vCoeffs[static_cast<std::size_t>(k)];
  return value;
}

// Horner over k·c[k], stopping at k = 1: {1, 2, 3} at x = 2 starts with 2·3 = 6 and ends with 6·2
// + 1·2 = 14.
double CSpec1dPolynomElem::DP(double x) const {
  if (m_nDegree == 0) return 0.0;
  double value = m_nDegree * m_vCoeffs[static_cast<std::size_t>(m_nDegree)];
  for (int k = m_nDegree - 1; k >= 1; --k) value = value * x + k * m_vCoeffs[static_cast<std::size_t>(k)];
  return value;
}

CSpec1dIntPolynomElemXAll::CSpec1dIntPolynomElemXAll(unsigned geomIndex, const std::vector<double>& y)
    : CopyableElem(geomIndex, y) {}

double CSpec1dIntPolynomElemXAll::operator()(const CFunctionImp&, double x, int) const { return P(x); }

double CSpec1dIntPolynomElemXAll::Derivative(const CFunctionImp&, double x, int) const { return DP(x); }

CSpec1dIntPolynomElemXCopyExt::CSpec1dIntPolynomElemXCopyExt(unsigned geomIndex, const std::vector<double>& x,
                                                             const std::vector<double>& y)
    : CopyableElem(geomIndex, y), m_vRange(rangeOrUnbounded(x)) {}

double CSpec1dIntPolynomElemXCopyExt::operator()(const CFunctionImp&, double x, int) const {
  // The value jumps at an end of the range unless P maps that end to itself.
  return inside(x, m_vRange[0], m_vRange[1]) ? P(x) : x;
}

double CSpec1dIntPolynomElemXCopyExt::Derivative(const CFunctionImp&, double x, int) const {
  // 1.0 is the slope of the identity used outside.
  return inside(x, m_vRange[0], m_vRange[1]) ? DP(x) : 1.0;
}

CSpec1dRealPolynomElemXDerivExt::CSpec1dRealPolynomElemXDerivExt(unsigned geomIndex, const std::vector<double>& x,
                                                                 const std::vector<double>& y, double exponentOffset,
                                                                 double exponentStep)
    : CopyableElem(geomIndex, y),
      m_vRange(x.size() == 2 ? std::vector<double>{std::max(x[0], 0.0), std::max(x[1], 0.0)}
                             : std::vector<double>{kRealPowerLow, kRealPowerHigh}),
      m_exponentOffset(exponentOffset),
      m_exponentStep(exponentStep) {}

double CSpec1dRealPolynomElemXDerivExt::R(double x) const {
  if (x <= 0.0) return m_vCoeffs[0];
  const double t = std::pow(x, m_exponentStep);
  // The offset is an exponent of t, not of x, so the factor amounts to x^(a·b). With a = 1, b =
  // 0.5 and coefficients {1, 3}, x = 4 gives t = 2, e = 2, a sum of 7 and the result 14.
  const double e = std::pow(t, m_exponentOffset);
  double sum = m_vCoeffs[static_cast<std::size_t>(m_nDegree)];
  for (int k = m_nDegree - 1; k >= 0; --k) sum = sum * t + m_vCoeffs[static_cast<std::size_t>(k)];
  return e * sum;
}

// For a zero exponent offset this is the derivative of the power series in
// x^b written as one sum. Otherwise the product rule adds the derivative of
// the factor t^a: R' = b·x^(b-1)·(a·t^(a-1)·S(t) + t^a·S'(t)).
double CSpec1dRealPolynomElemXDerivExt::DR(double x) const {
  const double b = m_exponentStep;
  if (m_nDegree == 0 && m_exponentOffset == 0.0) return 0.0;
  if (x <= 0.0) return m_nDegree == 0 ? 0.0 : b * m_vCoeffs[1];
  const double e = std::pow(x, b);
  if (m_exponentOffset == 0.0) {
    // Each term k·b·c[k]·x^(k·b - 1) is split into x^(b-1), applied at the end, and a power of
    // x^b, which Horner builds up.
    double sum = (m_nDegree * b) * m_vCoeffs[static_cast<std::size_t>(m_nDegree)];
    for (int k = m_nDegree - 1; k >= 1; --k) sum = sum * e + (k * b) * m_vCoeffs[static_cast<std::size_t>(k)];
    return std::pow(x, b - 1) * sum;
  }
  const double a = m_exponentOffset;
  double series = m_vCoeffs[static_cast<std::size_t>(m_nDegree)];
  double slope = 0.0;
  for (int k = m_nDegree - 1; k >= 0; --k) {
    // The slope must be updated first, because it needs the series value of the previous step. For
    // {1, 3, 2} at e = 2 the pair (series, slope) runs (2, 0), (7, 2), (15, 11).
    slope = slope * e + series;
    series = series * e + m_vCoeffs[static_cast<std::size_t>(k)];
  }
  return b * std::pow(x, b - 1) * (a * std::pow(e, a - 1) * series + std::pow(e, a) * slope);
}

double CSpec1dRealPolynomElemXDerivExt::operator()(const CFunctionImp&, double x, int) const {
  const double lo = m_vRange[0];
  const double hi = m_vRange[1];
  if (inside(x, lo, hi)) return R(x);
  // Points within the margin have already been handled by R itself, so the tangent starts just
  // beyond it.
  if (x <= lo) return R(lo) - (lo - x) * DR(lo);
  return R(hi) + (x - hi) * DR(hi);
}

double CSpec1dRealPolynomElemXDerivExt::Derivative(const CFunctionImp&, double x, int) const {
  const double lo = m_vRange[0];
  const double hi = m_vRange[1];
  if (inside(x, lo, hi)) return DR(x);
  return DR(x <= lo ? lo : hi);
}

CSpec1dIntPolynomElemZUVExt::CSpec1dIntPolynomElemZUVExt(unsigned geomIndex, const std::vector<double>& x,
                                                         const std::vector<double>& y)
    : CopyableElem(geomIndex, y), m_vParams(rangeOrUnbounded(x)) {
  // At least lo and hi are present here, so the default lands at index 2, where the evaluators
  // read the decay.
  if (m_vParams.size() < 3) m_vParams.push_back(kDefaultDecay);
}

// At the edge the exponential is 1 and the result is edgeValue, which joins P without a jump. With
// a positive decay the result approaches x further out: edge 1, edgeValue 1.5, decay 1 and x = 2
// give 2 + 0.5·exp(-1), about 2.18.
double CSpec1dIntPolynomElemZUVExt::Outside(double x, double edge, double edgeValue) const {
  const double decay = m_vParams[2];
  return x + (edgeValue - edge) * std::exp(-decay * ((x - edge) * (x - edge)));
}

double CSpec1dIntPolynomElemZUVExt::Value(double x) const {
  const double lo = m_vParams[0];
  const double hi = m_vParams[1];
  if (inside(x, lo, hi)) return P(x);
  const double edge = x < lo ? lo : hi;
  return Outside(x, edge, P(edge));
}

double CSpec1dIntPolynomElemZUVExt::Slope(double x) const {
  const double lo = m_vParams[0];
  const double hi = m_vParams[1];
  const double decay = m_vParams[2];
  if (inside(x, lo, hi)) return DP(x);
  const double e = x < lo ? lo : hi;
  // The derivative of Outside with respect to x. It tends to 1 towards the edge whatever DP is
  // there, so the slope may jump although the value does not.
  return 1 - (P(e) - e) * 2 * decay * (x - e) * std::exp(-decay * ((x - e) * (x - e)));
}

double CSpec1dIntPolynomElemZUVExt::operator()(const CFunctionImp&, double x, int) const { return Value(x); }

double CSpec1dIntPolynomElemZUVExt::Derivative(const CFunctionImp&, double x, int) const { return Slope(x); }

void CSpec1dIntPolynomElemZUVExt::operator()(const CFunctionImp&, const std::vector<double>& x, std::vector<double>& y,
                                             int) const {
  const double lo = m_vParams[0];
  const double hi = m_vParams[1];
  // The end values depend only on the element, so they are computed once per call instead of once
  // per outside point.
  const double atLo = P(lo);
  const double atHi = P(hi);
  y.resize(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Copied before y[i] is written, so the loop also works when x and y are the same vector.
    const double v = x[i];
    if (inside(v, lo, hi)) {
      y[i] = P(v);
    } else {
      y[i] = v < lo ? Outside(v, lo, atLo) : Outside(v, hi, atHi);
    }
  }
}

}  // namespace ovra::math
