/*
 * Supplies the default behaviour of a strategy: deep copying, numeric slopes, inversion and the
 * paired element lists. Everything numeric goes through the virtual scalar evaluation, so a
 * derived class that defines only that gets the rest. Inversion first checks the signs at both
 * ends of the interval, then tries Newton steps, and bisects the whole interval if those leave it,
 * stall or run out.
 */
#include "math/cfunction/function_imp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::math {

namespace {

constexpr double kDerivativeStep = 1e-6;
// Scaled by |y|: for y = 50 a residual up to 5e-9 is accepted, while for y = 0 only an exact hit
// is.
constexpr double kRelativeTolerance = 1e-10;
constexpr double kFlatSlope = 1e-18;
constexpr int kMaxNewtonSteps = 1000;
constexpr int kMaxBisections = 10000;
// The mode of the vector form and of every evaluation an inversion makes.
constexpr int kStandardMode = 1;

template <class T>
std::vector<std::unique_ptr<T>> cloneAll(const std::vector<std::unique_ptr<T>>& items) {
  std::vector<std::unique_ptr<T>> copies;
  copies.reserve(items.size());
  for (const auto& item : items) copies.push_back(item->Clone());
  return copies;
}

// Compares signs without multiplying, because the product of two tiny residuals such as 1e-200
// would underflow to 0 and hide that they agree.
bool sameSign(double a, double b) { return (a < 0.0 && b < 0.0) || (a > 0.0 && b > 0.0); }

}  // namespace

CFunctionImp::~CFunctionImp() {
  m_vPoints.clear();
  m_vFuncElems.clear();
  m_vGeomElems.clear();
}

// Points and elements are cloned through their virtual Clone, so the copy shares none of them.
// Elements refer to points by index and receive their function as an argument, so the clones need
// no rewiring.
CFunctionImp::CFunctionImp(const CFunctionImp& other)
    : m_nLevels(other.m_nLevels),
      m_vAux(other.m_vAux),
      m_vPoints(cloneAll(other.m_vPoints)),
      m_vGeomElems(cloneAll(other.m_vGeomElems)),
      m_vFuncElems(cloneAll(other.m_vFuncElems)),
      m_vCoefficients(other.m_vCoefficients) {}

void CFunctionImp::InitAux(const std::vector<double>& x, const std::vector<double>& y, const std::vector<int>& aux,
                           int& status) {
  // Stored before Init, since building may read these integers.
  m_vAux = aux;
  Init(x, y, status);
}

void CFunctionImp::operator()(const std::vector<double>& x, std::vector<double>& y) const {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) y[i] = (*this)(x[i], kStandardMode);
}

double CFunctionImp::Derivative(double x, int mode) const {
  return ((*this)(x + kDerivativeStep, mode) - (*this)(x - kDerivativeStep, mode)) / (2 * kDerivativeStep);
}

double CFunctionImp::Inverse(double y, double start, double lo, double hi, int& ok, double& residual) const {
  const auto f = [&](double x) { return (*this)(x, kStandardMode); };
  const double tol = std::abs(y) * kRelativeTolerance;
  const double eLo = f(lo) - y;
  const double eHi = f(hi) - y;
  // Residuals of 2 and 3 at the ends give a positive product, so no crossing is assured and the
  // start is returned. An end that hits y exactly gives 0 and the search goes on.
  if (eHi * eLo > 0.0) {
    ok = 0;
    residual = f(start) - y;
    return start;
  }

  double x = start;
  double d = Derivative(x, kStandardMode);
  double r = f(x) - y;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    if (std::abs(r) <= tol) {
      ok = 1;
      residual = r;
      return x;
    }
    // For f = x², y = 9 and start 5, the residual 16 and slope 10 give 5 - 1.6 = 3.4. A slope too
    // flat to divide by leaves x in place, and the check below then ends the loop.
    x = x - (std::abs(d) > kFlatSlope ? r / d : 0.0);
    r = f(x) - y;
    const double dOld = d;
    d = Derivative(x, kStandardMode);
    if (x <= lo || x >= hi || std::abs(dOld) <= kFlatSlope) break;
  }

  // Newton's last x is discarded and the search restarts from the full interval. The midpoint is
  // evaluated once before the loop so that its condition has a residual to test.
  double a = lo;
  double b = hi;
  double eA = eLo;
  double m = (a + b) * 0.5;
  r = f(m) - y;
  for (int step = 0; step < kMaxBisections && std::abs(r) > tol; ++step) {
    m = (a + b) * 0.5;
    r = f(m) - y;
    // The end whose residual shares the midpoint's sign moves, which keeps the sign change between
    // a and b.
    if (sameSign(r, eA)) {
      a = m;
      eA = r;
    } else {
      b = m;
    }
  }
  residual = r;
  // A NaN residual ends the loop above and fails this comparison too, so it is reported as not
  // found.
  ok = std::abs(r) <= tol ? 1 : 0;
  return m;
}

void CFunctionImp::Inverse(const std::vector<double>& y, std::vector<double>& x, double start, double lo, double hi,
                           std::vector<int>& ok, std::vector<double>& residual) const {
  // The caller must size x beforehand, as entries beyond the shorter vector are not computed; ok
  // and residual are resized to match.
  const std::size_t n = std::min(y.size(), x.size());
  ok.resize(n);
  residual.resize(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = Inverse(y[i], i == 0 ? start : x[i - 1], lo, hi, ok[i], residual[i]);
}

void CFunctionImp::GetXValues(std::vector<double>& x) const {
  x.resize(m_vPoints.size());
  for (std::size_t i = 0; i < m_vPoints.size(); ++i) x[i] = m_vPoints[i]->GetX();
}

unsigned CFunctionImp::NextElementIndex() const {
  if (m_vGeomElems.size() >= std::numeric_limits<unsigned>::max())
    OVRA_THROW_LOCATED(std::invalid_argument("Too many function elements."));
  return static_cast<unsigned>(m_vGeomElems.size());
}

unsigned CFunctionImp::AddElement(std::unique_ptr<CGeomBaseElem> geometry, std::unique_ptr<CFuncBaseElem> function) {
  // Taken before the appends, so it is the position the new pair will occupy.
  const unsigned index = NextElementIndex();
  m_vGeomElems.push_back(std::move(geometry));
  m_vFuncElems.push_back(std::move(function));
  return index;
}

}  // namespace ovra::math
