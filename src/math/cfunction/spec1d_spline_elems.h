#pragma once

// Whole-range spline elements. Nothing is fitted: y carries the node values
// followed by the second derivatives (cubic spline) or the slopes (Hermite
// elements, which may carry a lower bound as one further value).

#include <memory>
#include <vector>

#include "math/cfunction/func_base_elem.h"
#include "math/splines/akima.h"
#include "math/splines/cubic_spline.h"

namespace ovra::math {

class CSpec1dCubicSplineElem final : public CopyableElem<CSpec1dCubicSplineElem> {
 public:
  static constexpr int kType = 6;
  // Throws std::invalid_argument unless y holds 2·x.size() values.
  CSpec1dCubicSplineElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  void operator()(const CFunctionImp& f, const std::vector<double>& x, std::vector<double>& y, int mode) const override;
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  void GetXValues(const CFunctionImp& f, std::vector<double>& x) const override;
  int GetType() const override { return kType; }

 private:
  std::vector<double> m_vX;
  std::vector<double> m_vY;
  std::vector<double> m_vY2;
  CCubicSpline m_spline;
};

// The Hermite cubic through (x, values) with the given slopes, never below the
// floor (default: the smallest positive normal double).
class CSpec1dHermiteElem : public CFuncBaseElem {
 public:
  void operator()(const CFunctionImp& f, const std::vector<double>& x, std::vector<double>& y, int mode) const override;
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  void GetXValues(const CFunctionImp& f, std::vector<double>& x) const override;

 protected:
  // Throws std::invalid_argument unless y holds 2·x.size() or 2·x.size() + 1 values.
  CSpec1dHermiteElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y, int constraint);

 private:
  double m_floor;
  std::vector<double> m_vX;
  std::vector<double> m_vY;
  std::vector<double> m_vSlopes;
  CAkima m_akima;
  int m_constraint;
};

class CSpec1dAkimaElem final : public CopyableElem<CSpec1dAkimaElem, CSpec1dHermiteElem> {
 public:
  static constexpr int kType = 11;
  CSpec1dAkimaElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  int GetType() const override { return kType; }
};

// Each interval clamped from below at its smaller node value.
class CSpec1dAkimaPosConstrainedElem final : public CopyableElem<CSpec1dAkimaPosConstrainedElem, CSpec1dHermiteElem> {
 public:
  static constexpr int kType = 12;
  CSpec1dAkimaPosConstrainedElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  int GetType() const override { return kType; }
};

}  // namespace ovra::math
