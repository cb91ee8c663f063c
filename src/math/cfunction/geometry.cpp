/*
 * Implements points and the two kinds of interval that formulas live on. Intervals store at most
 * point indices, so each query fetches coordinates from the function passed in and is valid only
 * with a function that has those points. Bars name their own points, while the whole-range element
 * reads points 0 and 1. Both accept ends given in descending order.
 */
#include "math/cfunction/geometry.h"

#include <cmath>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "math/cfunction/function_imp.h"

namespace ovra::math {

namespace {

// Bars include their ends with this margin, so that values computed at a
// bar's end still find it.
constexpr double kBarTolerance = 1e-8;

unsigned pointIndex(int index) {
  // Without this check -1 would turn into a huge unsigned index, and PointX reads the point list
  // without a bounds check.
  if (index < 0) OVRA_THROW_LOCATED(std::invalid_argument("Point index must not be negative."));
  return static_cast<unsigned>(index);
}

}  // namespace

void CGeomBasePoint::Assign(const CGeomBasePoint& other) { m_nDim = other.m_nDim; }

CGeomPoint1d::CGeomPoint1d(double x) : m_x(x) { m_nDim = 1; }

void CGeomPoint1d::Assign(const CGeomBasePoint& other) {
  const auto* point = dynamic_cast<const CGeomPoint1d*>(&other);
  // Checked before anything is written, so a rejected assignment leaves this point unchanged.
  if (point == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Only a one-dimensional point can be assigned."));
  CGeomBasePoint::Assign(other);
  m_x = point->m_x;
}

std::unique_ptr<CGeomBasePoint> CGeomPoint1d::Clone() const { return std::make_unique<CGeomPoint1d>(*this); }

CBar1dElem::CBar1dElem(int first, int last) : m_vPointIndices{pointIndex(first), pointIndex(last)} {}

// The middle goes last so that positions 0 and 1 are the ends with either constructor.
CBar1dElem::CBar1dElem(int first, int last, int middle)
    : m_vPointIndices{pointIndex(first), pointIndex(last), pointIndex(middle)} {}

std::unique_ptr<CGeomBaseElem> CBar1dElem::Clone() const { return std::make_unique<CBar1dElem>(*this); }

bool CBar1dElem::Contains(const CFunctionImp& f, double x) const {
  const double first = f.PointX(m_vPointIndices[0]);
  const double last = f.PointX(m_vPointIndices[1]);
  // A bar from 0 to 1 accepts 1.000000005, and two bars meeting at 1 both contain it.
  if (first - kBarTolerance <= x && x <= last + kBarTolerance) return true;
  // Handles a descending bar, such as 5 to 2 containing 3; here the ends count exactly, without
  // the margin.
  return last < first && last <= x && x <= first;
}

double CBar1dElem::GetLength(const CFunctionImp& f) const {
  return std::abs(f.PointX(m_vPointIndices[1]) - f.PointX(m_vPointIndices[0]));
}

double CBar1dElem::GetIndexSpan(const CFunctionImp&) const {
  // Converted before subtracting, because unsigned values would wrap: indices 5 and 2 give -3. The
  // sign is kept, unlike in GetLength.
  return static_cast<double>(m_vPointIndices[1]) - static_cast<double>(m_vPointIndices[0]);
}

unsigned CBar1dElem::GetPointIndex(unsigned pos) const {
  // Position 2 of a bar without a middle gives 0, which is also a valid point index, so the result
  // alone does not tell the two apart.
  return pos < m_vPointIndices.size() ? m_vPointIndices[pos] : 0;
}

void CBar1dElem::Assign(const CGeomBaseElem& other) {
  // An element of another geometry type is ignored silently; the exception below is only for one
  // that reports the bar type without being a bar.
  if (other.GetGeomType() != kGeomType) return;
  const auto* bar = dynamic_cast<const CBar1dElem*>(&other);
  if (bar == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Only a bar can be assigned to a bar."));
  m_vPointIndices = bar->m_vPointIndices;
}

std::unique_ptr<CGeomBaseElem> CSpec1dElem::Clone() const { return std::make_unique<CSpec1dElem>(*this); }

bool CSpec1dElem::Contains(const CFunctionImp& f, double x) const {
  // Tests both orders, since the points are the first and last x as supplied and may descend. No
  // margin is applied.
  const double x0 = f.PointX(0);
  const double x1 = f.PointX(1);
  return (x0 <= x && x <= x1) || (x1 <= x && x <= x0);
}

double CSpec1dElem::GetLength(const CFunctionImp& f) const { return std::abs(f.PointX(1) - f.PointX(0)); }

}  // namespace ovra::math
