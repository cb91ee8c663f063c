#pragma once

#include <memory>
#include <vector>

#include "math/cfunction/function_imp.h"

namespace ovra::math {

// A function made of one element spanning the whole range of x; the element
// kind decides the formula. Every operation is the element's.
class CSpec1dElementFunction final : public CFunctionImp {
 public:
  static constexpr int kStrategyKind = 1;
  enum ElementKind : int {
    kLinear = 4,
    kSteps = 5,
    kCubicSpline = 6,
    kPolynomial = 7,
    kPolynomialIdentityOutside = 8,
    kPolynomialTangentOutside = 9,
    kPolynomialDampedOutside = 10,
    kAkima = 11,
    kAkimaConstrained = 12,
  };

  explicit CSpec1dElementFunction(int kind) : m_nElemKind(kind) {}

  std::unique_ptr<CFunctionImp> Clone() const override;
  void Init(const std::vector<double>& x, const std::vector<double>& y, int& status) override;
  double operator()(double x, int mode) const override;
  void operator()(const std::vector<double>& x, std::vector<double>& y) const override;
  double Derivative(double x, int mode) const override;
  double Inverse(double y, double start, double lo, double hi, int& ok, double& residual) const override;
  void Inverse(const std::vector<double>& y, std::vector<double>& x, double start, double lo, double hi,
               std::vector<int>& ok, std::vector<double>& residual) const override;
  void GetXValues(std::vector<double>& x) const override;
  int GetStrategyKind() const override { return kStrategyKind; }

 private:
  // Points at the first and last x, one geometry element between them and the element of this kind.
  void InitSpec1dElem(const std::vector<double>& x, const std::vector<double>& y);
  std::unique_ptr<CFuncBaseElem> MakeElement(const std::vector<double>& x, const std::vector<double>& y) const;
  const CFuncBaseElem& Element() const;

  int m_nElemKind;
};

}  // namespace ovra::math
