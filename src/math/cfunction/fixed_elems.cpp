#include "math/cfunction/fixed_elems.h"

#include <cmath>

#include "math/cfunction/function_imp.h"

namespace ovra::math {

namespace {

constexpr unsigned kFirstPoint = 0;
constexpr unsigned kLastPoint = 1;
constexpr unsigned kMiddlePoint = 2;

double coefficient(const CFunctionImp& f, const std::vector<unsigned>& indices, std::size_t which) {
  return f.Coefficients()[indices[which]];
}

}  // namespace

CConst1dElem::CConst1dElem(unsigned geomIndex, unsigned coefIndex) : CopyableElem(geomIndex, {coefIndex}) {}

double CConst1dElem::operator()(const CFunctionImp& f, double, int) const {
  return coefficient(f, m_vCoefIndices, 0) / std::sqrt(f.GeomElem(m_nGeomIndex).GetIndexSpan(f));
}

std::vector<double> CConst1dElem::BasisValue(const CFunctionImp& f, double, int) const {
  return {1 / std::sqrt(f.GeomElem(m_nGeomIndex).GetIndexSpan(f))};
}

CHaar1dElem::CHaar1dElem(unsigned geomIndex, unsigned coefIndex) : CopyableElem(geomIndex, {coefIndex}) {}

double CHaar1dElem::Middle(const CFunctionImp& f) const {
  const CGeomBaseElem& bar = f.GeomElem(m_nGeomIndex);
  if (const unsigned middle = bar.GetPointIndex(kMiddlePoint); middle != 0) return f.PointX(middle);
  return (f.PointX(bar.GetPointIndex(kFirstPoint)) + f.PointX(bar.GetPointIndex(kLastPoint))) / 2;
}

double CHaar1dElem::operator()(const CFunctionImp& f, double x, int mode) const {
  const double c = coefficient(f, m_vCoefIndices, 0);
  const double root = std::sqrt(f.GeomElem(m_nGeomIndex).GetIndexSpan(f));
  if (mode == kModeUnsigned) return c * root / root;
  return x > Middle(f) ? -c / root : c / root;
}

std::vector<double> CHaar1dElem::BasisValue(const CFunctionImp& f, double x, int mode) const {
  if (mode == kModeUnsigned) return {1.0};
  const double root = std::sqrt(f.GeomElem(m_nGeomIndex).GetIndexSpan(f));
  return {x > Middle(f) ? -1 / root : 1 / root};
}

CLinear1dElem::CLinear1dElem(unsigned geomIndex, unsigned coef0, unsigned coef1)
    : CopyableElem(geomIndex, {coef0, coef1}) {}

double CLinear1dElem::operator()(const CFunctionImp& f, double x, int) const {
  const CGeomBaseElem& bar = f.GeomElem(m_nGeomIndex);
  const double t = (x - f.PointX(bar.GetPointIndex(kFirstPoint))) / bar.GetLength(f);
  return (1 - t) * coefficient(f, m_vCoefIndices, 0) + t * coefficient(f, m_vCoefIndices, 1);
}

}  // namespace ovra::math
