#include "math/cfunction/func_base_elem.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <boost/math/tools/roots.hpp>

#include "foundation/diagnostics/throw.h"
#include "math/cfunction/function_imp.h"

namespace ovra::math {

namespace {

constexpr double kDerivativeStep = 1e-6;
constexpr int kNewtonDigits = 53;
constexpr std::uintmax_t kMaxNewtonIterations = 2600;
constexpr double kMaxResidual = 1e-6;
// What an inversion returns when the iteration finds no root in its bracket.
constexpr double kNoRootResult = 42.0;

}  // namespace

CFuncBaseElem::CFuncBaseElem(unsigned geomIndex, std::vector<unsigned> coefIndices)
    : m_nGeomIndex(geomIndex), m_vCoefIndices(std::move(coefIndices)) {}

void CFuncBaseElem::Assign(const CFuncBaseElem& other) {
  m_nGeomIndex = other.m_nGeomIndex;
  m_vCoefIndices = other.m_vCoefIndices;
}

void CFuncBaseElem::ThrowKindMismatch() {
  OVRA_THROW_LOCATED(std::invalid_argument("Function element of this kind has an unexpected class."));
}

void CFuncBaseElem::operator()(const CFunctionImp& f, const std::vector<double>& x, std::vector<double>& y,
                               int mode) const {
  y.resize(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = (*this)(f, x[i], mode);
}

double CFuncBaseElem::Derivative(const CFunctionImp& f, double x, int mode) const {
  return ((*this)(f, x + kDerivativeStep, mode) - (*this)(f, x - kDerivativeStep, mode)) / (2 * kDerivativeStep);
}

double CFuncBaseElem::Inverse(const CFunctionImp& f, double y, double start, double lo, double hi, int& ok,
                              double& residual, int mode) const {
  const double eLo = (*this)(f, lo, mode) - y;
  const double eHi = (*this)(f, hi, mode) - y;
  if (eHi * eLo > 0.0) {
    ok = 0;
    residual = (*this)(f, start, mode) - y;
    return start;
  }
  const auto valueAndSlope = [&](double x) {
    const double slope = Derivative(f, x, mode);
    return std::make_pair((*this)(f, x, mode) - y, slope);
  };
  std::uintmax_t iterations = kMaxNewtonIterations;
  try {
    const double root =
        boost::math::tools::newton_raphson_iterate(valueAndSlope, start, lo, hi, kNewtonDigits, iterations);
    residual = (*this)(f, root, mode) - y;
    ok = std::abs(residual) > kMaxResidual || iterations >= kMaxNewtonIterations ? 0 : 1;
    return root;
  } catch (const boost::math::evaluation_error&) {
    ok = 0;
    return kNoRootResult;
  }
}

void CFuncBaseElem::Inverse(const CFunctionImp& f, const std::vector<double>& y, std::vector<double>& x, double start,
                            double lo, double hi, std::vector<int>& ok, std::vector<double>& residual, int mode) const {
  x.resize(y.size());
  ok.resize(y.size());
  residual.resize(y.size());
  for (std::size_t i = 0; i < y.size(); ++i)
    x[i] = Inverse(f, y[i], i == 0 ? start : x[i - 1], lo, hi, ok[i], residual[i], mode);
}

void CFuncBaseElem::GetXValues(const CFunctionImp& f, std::vector<double>& x) const {
  const CGeomBaseElem& geometry = f.GeomElem(m_nGeomIndex);
  const int corners = geometry.GetCornerCount();
  x.resize(static_cast<std::size_t>(corners));
  for (int c = 0; c < corners; ++c)
    x[static_cast<std::size_t>(c)] = f.PointX(geometry.GetPointIndex(static_cast<unsigned>(c)));
}

bool CFuncBaseElem::IsInside(const CFunctionImp& f, double x) const { return f.GeomElem(m_nGeomIndex).Contains(f, x); }

}  // namespace ovra::math
