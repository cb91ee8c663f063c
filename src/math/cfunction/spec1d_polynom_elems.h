#pragma once

// Whole-range polynomial elements, coefficients lowest order first. They
// differ in how they continue outside their range; "inside" includes a margin
// of 1e-10 beyond both ends. An empty coefficient list is the zero polynomial.

#include <memory>
#include <vector>

#include "math/cfunction/func_base_elem.h"

namespace ovra::math {

class CSpec1dPolynomElem : public CFuncBaseElem {
 protected:
  CSpec1dPolynomElem(unsigned geomIndex, const std::vector<double>& coefficients);

  double P(double x) const;
  double DP(double x) const;

  std::vector<double> m_vCoeffs;
  int m_nDegree;
};

// P(x) for every x.
class CSpec1dIntPolynomElemXAll final : public CopyableElem<CSpec1dIntPolynomElemXAll, CSpec1dPolynomElem> {
 public:
  static constexpr int kType = 7;
  CSpec1dIntPolynomElemXAll(unsigned geomIndex, const std::vector<double>& y);
  using CFuncBaseElem::operator();
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  double Derivative(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }
};

// P(x) inside [x[0], x[1]], x itself outside; unbounded with fewer than two x.
class CSpec1dIntPolynomElemXCopyExt final : public CopyableElem<CSpec1dIntPolynomElemXCopyExt, CSpec1dPolynomElem> {
 public:
  static constexpr int kType = 8;
  CSpec1dIntPolynomElemXCopyExt(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  using CFuncBaseElem::operator();
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  double Derivative(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }

 private:
  std::vector<double> m_vRange;
};

// R(x) = t^a · Σ c[k]·t^k with t = x^b inside the range, continued along the
// tangent at the nearer end outside it. With two x values the range is x with
// negative ends raised to 0, otherwise [1e-10, 1].
class CSpec1dRealPolynomElemXDerivExt final : public CopyableElem<CSpec1dRealPolynomElemXDerivExt, CSpec1dPolynomElem> {
 public:
  static constexpr int kType = 9;
  CSpec1dRealPolynomElemXDerivExt(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y,
                                  double exponentOffset, double exponentStep);
  using CFuncBaseElem::operator();
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  double Derivative(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }

 private:
  double R(double x) const;
  double DR(double x) const;

  std::vector<double> m_vRange;
  double m_exponentOffset;
  double m_exponentStep;
};

// P(x) inside [lo, hi]; outside, the identity plus the correction at the
// nearer end e, damped as exp(-decay·(x - e)²). x holds lo, hi and decay
// (default 1); fewer than two values leave the range unbounded.
class CSpec1dIntPolynomElemZUVExt final : public CopyableElem<CSpec1dIntPolynomElemZUVExt, CSpec1dPolynomElem> {
 public:
  static constexpr int kType = 10;
  CSpec1dIntPolynomElemZUVExt(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  using CFuncBaseElem::operator();
  void operator()(const CFunctionImp& f, const std::vector<double>& x, std::vector<double>& y, int mode) const override;
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  double Derivative(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }
  virtual double Value(double x) const;
  virtual double Slope(double x) const;

 private:
  double Outside(double x, double edge, double edgeValue) const;

  std::vector<double> m_vParams;
};

}  // namespace ovra::math
