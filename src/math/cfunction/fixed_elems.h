#pragma once

// Elements of the fixed-element functions, each on one bar of its function.
// Values are in index units: a bar spanning s point indices scales by 1/√s,
// which makes the Haar elements orthonormal.

#include <memory>
#include <vector>

#include "math/cfunction/func_base_elem.h"

namespace ovra::math {

// coef[c] / √span.
class CConst1dElem final : public CopyableElem<CConst1dElem> {
 public:
  static constexpr int kType = 1;
  CConst1dElem(unsigned geomIndex, unsigned coefIndex);
  using CFuncBaseElem::operator();
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }
  std::vector<double> BasisValue(const CFunctionImp& f, double x, int mode) const;
};

// +coef[c] / √span up to the bar's middle, -coef[c] / √span beyond it; mode 2
// gives coef[c] throughout.
class CHaar1dElem final : public CopyableElem<CHaar1dElem> {
 public:
  static constexpr int kType = 2;
  static constexpr int kModeUnsigned = 2;
  CHaar1dElem(unsigned geomIndex, unsigned coefIndex);
  using CFuncBaseElem::operator();
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }
  std::vector<double> BasisValue(const CFunctionImp& f, double x, int mode) const;

 private:
  double Middle(const CFunctionImp& f) const;
};

// The straight line from coef[c0] at the bar's first point to coef[c1] at its last.
class CLinear1dElem final : public CopyableElem<CLinear1dElem> {
 public:
  static constexpr int kType = 3;
  CLinear1dElem(unsigned geomIndex, unsigned coef0, unsigned coef1);
  using CFuncBaseElem::operator();
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }
};

}  // namespace ovra::math
