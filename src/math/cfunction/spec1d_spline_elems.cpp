/*
 * Evaluates cubic and Hermite splines from node data that already includes second derivatives or
 * slopes. The constructors check the length of the combined y list and cut it into separate
 * vectors, and the evaluators hand these to the spline classes. The Hermite elements share one
 * implementation, differ only in the constraint they pass on, and raise results to a common floor.
 */
#include "math/cfunction/spec1d_spline_elems.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/diagnostics/throw.h"

namespace ovra::math {

namespace {

constexpr int kUnconstrained = 0;
constexpr int kBoundedBelow = 1;

// Copies the half-open stretch [first, first + count) without a bounds check, so the length of y
// has to be checked beforehand. From {1, 2, 7, 8}, first = 2 and count = 2 give {7, 8}.
std::vector<double> part(const std::vector<double>& y, std::size_t first, std::size_t count) {
  return {y.begin() + static_cast<std::ptrdiff_t>(first), y.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

// Returns y so that the check can sit inside a member initializer, ahead of the first read of y.
const std::vector<double>& checkedHermite(const std::vector<double>& x, const std::vector<double>& y) {
  if (y.size() != 2 * x.size() && y.size() != 2 * x.size() + 1)
    OVRA_THROW_LOCATED(std::invalid_argument("2*xValues.size() " + std::to_string(x.size()) + " != yValues.size() " +
                                             std::to_string(y.size())));
  return y;
}

const std::vector<double>& checkedCubic(const std::vector<double>& x, const std::vector<double>& y) {
  if (y.size() != 2 * x.size())
    OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, 2*xValues.size() != yValues.size()"));
  return y;
}

}  // namespace

// Members are initialized in declaration order. The check sits in m_vY's initializer, so m_vY must
// stay declared before m_vY2, which slices y unchecked.
CSpec1dCubicSplineElem::CSpec1dCubicSplineElem(unsigned geomIndex, const std::vector<double>& x,
                                               const std::vector<double>& y)
    : CopyableElem(geomIndex),
      m_vX(x),
      m_vY(part(checkedCubic(x, y), 0, x.size())),
      m_vY2(part(y, x.size(), x.size())) {}

void CSpec1dCubicSplineElem::operator()(const CFunctionImp&, const std::vector<double>& x, std::vector<double>& y,
                                        int) const {
  y.resize(x.size());
  m_spline.CalcInterpolation(x, y, m_vX, m_vY, m_vY2);
}

double CSpec1dCubicSplineElem::operator()(const CFunctionImp&, double x, int) const {
  double y = 0.0;
  m_spline.CalcInterpolation(x, y, m_vX, m_vY, m_vY2);
  return y;
}

void CSpec1dCubicSplineElem::GetXValues(const CFunctionImp&, std::vector<double>& x) const { x = m_vX; }

// m_floor is declared first, so its check runs before y is sliced. With three nodes y holds 6 or 7
// values, and a seventh, y[6], is the floor. The default min() is a tiny positive number, not the
// most negative double, so without a given floor results stay above zero.
CSpec1dHermiteElem::CSpec1dHermiteElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y,
                                       int constraint)
    : CFuncBaseElem(geomIndex),
      m_floor(checkedHermite(x, y).size() > 2 * x.size() ? y[2 * x.size()] : std::numeric_limits<double>::min()),
      m_vX(x),
      m_vY(part(y, 0, x.size())),
      m_vSlopes(part(y, x.size(), x.size())),
      m_constraint(constraint) {}

void CSpec1dHermiteElem::operator()(const CFunctionImp&, const std::vector<double>& x, std::vector<double>& y,
                                    int) const {
  // The interpolation call also delivers slopes, which are not needed here.
  std::vector<double> slopes;
  m_akima.CalcInterpolation(x, y, slopes, m_vX, m_vY, m_vSlopes, m_constraint);
  // The argument order matters: std::max returns its first argument when the comparison fails, so
  // a NaN result becomes the floor.
  for (double& value : y) value = std::max(m_floor, value);
}

double CSpec1dHermiteElem::operator()(const CFunctionImp&, double x, int) const {
  double y = 0.0;
  double dy = 0.0;
  m_akima.CalcInterpolation(x, y, dy, m_vX, m_vY, m_vSlopes, m_constraint);
  return std::max(m_floor, y);
}

void CSpec1dHermiteElem::GetXValues(const CFunctionImp&, std::vector<double>& x) const { x = m_vX; }

// Unconstrained concerns the interpolation only; the floor of the base class still applies.
CSpec1dAkimaElem::CSpec1dAkimaElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y)
    : CopyableElem(geomIndex, x, y, kUnconstrained) {}

CSpec1dAkimaPosConstrainedElem::CSpec1dAkimaPosConstrainedElem(unsigned geomIndex, const std::vector<double>& x,
                                                               const std::vector<double>& y)
    : CopyableElem(geomIndex, x, y, kBoundedBelow) {}

}  // namespace ovra::math
