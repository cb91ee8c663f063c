#pragma once

// Roots of real polynomials. Coefficient arrays run from the constant term
// upwards: c[0] + c[1]·x + ... + c[n-1]·x^(n-1).

#include <complex>
#include <cstdint>
#include <vector>

namespace ovra::math {

// Replaces `roots` with the n - 1 complex roots, found as the eigenvalues of the
// companion matrix, in the order the eigen-solver delivers them.
// Throws std::out_of_range for n < 2, std::invalid_argument for a null `c`, a
// coefficient that is not finite or a zero leading coefficient, and
// std::runtime_error when the eigen-solver does not converge. `roots` is only
// touched on success.
void polynomialRoots(std::uint64_t n, const double* c, std::vector<std::complex<double>>& roots);

// The real roots (imaginary part exactly 0) of `polynomialRoots`, in its order.
void polynomialRealRoots(std::uint64_t n, const double* c, std::vector<double>& realRoots);

}  // namespace ovra::math
