#pragma once

// A real function of one real variable whose form is chosen by a strategy
// code, built from two vectors x and y whose meaning depends on the code:
//
//   1 steps            2 piecewise linear        3 cubic spline (values, second derivatives)
//   4 polynomial       5 polynomial in a range, identity outside
//   6 polynomial in a range, tangent line outside
//   7 piecewise linear on bars                   8 multi-level Haar decomposition
//   9 polynomial in a range, Gaussian-damped correction outside
//  10 Hermite cubic (values, slopes)             11 the same, clamped against overshoot
//
// Polynomial coefficients run from the constant term upwards. Evaluation and
// inversion are const and may run in several threads at once.

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace ovra::math {

class CFunctionImp;

enum CFunctionStrategy : int {
  kSteps = 1,
  kLinear = 2,
  kCubicSpline = 3,
  kPolynomial = 4,
  kPolynomialIdentityOutside = 5,
  kPolynomialTangentOutside = 6,
  kFixedLinear = 7,
  kFixedHaar = 8,
  kPolynomialDampedOutside = 9,
  kAkima = 10,
  kAkimaConstrained = 11,
};

// What building a function throws: only the text of the original failure is kept.
class CFunctionError : public std::exception {
 public:
  explicit CFunctionError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class CFunction {
 public:
  static constexpr int kStatusBuilt = 1;
  static constexpr int kStatusFailed = 2101;

  CFunction();
  // status becomes kStatusBuilt, or kStatusFailed before a CFunctionError is thrown.
  CFunction(int type, const std::vector<double>& x, const std::vector<double>& y, int& status);
  virtual ~CFunction();
  CFunction(const CFunction&) = delete;
  CFunction& operator=(const CFunction&) = delete;

  // Replaces the function; returns 1 or throws CFunctionError.
  int Init(int type, const std::vector<double>& x, const std::vector<double>& y);

  // 0.0 for a function that was never built.
  double operator()(double x, int mode) const;
  // An argument in [lo, hi] whose value is y, searched from the middle of the
  // interval or from `start`; use it only when ok is true.
  double Inverse(double y, double lo, double hi, bool& ok, double& residual) const;
  double Inverse(double y, double start, double lo, double hi, bool& ok, double& residual) const;

 private:
  void GetStrategy();
  void MakeAndInit(int type, const std::vector<double>& x, const std::vector<double>& y, int& status);

  std::unique_ptr<CFunctionImp> m_pImp;
  int m_nType = 0;
};

}  // namespace ovra::math
