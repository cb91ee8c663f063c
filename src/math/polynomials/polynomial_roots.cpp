/*
 * Computes polynomial roots as eigenvalues of a matrix built from the coefficients. Input is
 * checked first, then the matrix is solved, and the real-root variant filters the complex result.
 */
#include "math/polynomials/polynomial_roots.h"

#include <cmath>
#include <stdexcept>

#include <Eigen/Eigenvalues>

#include "foundation/diagnostics/throw.h"

namespace ovra::math {

namespace {

// The order matters: the count and the pointer are checked before the array is read. The leading
// coefficient must not be zero because companionMatrix divides by it.
void checkCoefficients(std::uint64_t n, const double* c) {
  if (n < 2) OVRA_THROW(std::out_of_range("Too few coefficients."));
  if (c == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Polynomial coefficients must not be null."));
  for (std::uint64_t k = 0; k < n; ++k) {
    if (!std::isfinite(c[k]))
      OVRA_THROW_LOCATED(std::invalid_argument("all polynomial coefficients must be finite numbers"));
  }
  if (c[n - 1] == 0.0) OVRA_THROW(std::invalid_argument("Highest-order coefficient must not be zero."));
}

// Ones below the diagonal and the negated, normalized coefficients in the last column. For {6, -5,
// 1} the rows are (0, -6) and (1, 5), with the eigenvalues 2 and 3.
Eigen::MatrixXd companionMatrix(std::uint64_t n, const double* c) {
  const auto d = static_cast<Eigen::Index>(n - 1);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(d, d);
  for (Eigen::Index k = 0; k + 1 < d; ++k) m(k + 1, k) = 1.0;
  for (Eigen::Index k = 0; k < d; ++k) m(k, d - 1) = -c[k] / c[d];
  return m;
}

}  // namespace

void polynomialRoots(std::uint64_t n, const double* c, std::vector<std::complex<double>>& roots) {
  checkCoefficients(n, c);
  const Eigen::EigenSolver<Eigen::MatrixXd> solver(companionMatrix(n, c), /*computeEigenvectors=*/false);
  // Eigenvalues of a solver that gave up are meaningless, so they are not passed on as roots.
  if (solver.info() != Eigen::Success)
    OVRA_THROW(std::runtime_error("Polynomial roots not found: the eigenvalue iteration did not converge."));
  const auto& eigenvalues = solver.eigenvalues();
  // Cleared only after the last check that can refuse the input or the solution.
  roots.clear();
  roots.reserve(static_cast<std::size_t>(eigenvalues.size()));
  for (Eigen::Index k = 0; k < eigenvalues.size(); ++k) roots.push_back(eigenvalues[k]);
}

void polynomialRealRoots(std::uint64_t n, const double* c, std::vector<double>& realRoots) {
  std::vector<std::complex<double>> roots;
  polynomialRoots(n, c, roots);
  realRoots.clear();
  for (const auto& root : roots) {
    // An exact comparison: a root with even the smallest imaginary part is left out.
    if (root.imag() == 0.0) realRoots.push_back(root.real());
  }
}

}  // namespace ovra::math
