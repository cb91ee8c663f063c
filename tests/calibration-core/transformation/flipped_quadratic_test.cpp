#include "calibration-core/transformation/policies/flipped_quadratic.h"

#include <cmath>

#include <gtest/gtest.h>

namespace ovra::calibration::detail {
namespace {

TEST(FlippedQuadratic, SolvesEachCase) {
  const struct {
    double a, b, c, root;
  } cases[] = {
      {0, 2, -4, 2},                                    // linear
      {1, -3, 2, 2},                                    // two real roots, b < 0: the larger
      {1, 3, 2, -1},                                    // b >= 0: the root nearer zero
      {1, 0, -4, 2},                                    // b = 0 takes the b >= 0 branch
      {1, -2, 3, 1.0 / (-0.5 * (std::sqrt(8.0) + 2))},  // no real root, b <= 0: e = sqrt(8)
      {1, 2, 2, -0.5 * (-2 - 2) / -1},                  // no real root, b > 0
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(solveFlippedContinuedQuadraticEquation(c.a, c.b, c.c), c.root) << c.a << " " << c.b << " " << c.c;
}

TEST(FlippedQuadratic, DegenerateCasesFail) {
  const struct {
    double b;
    const char* message;
  } cases[] = {{-2, "Case b*x + c with negative slope."},
               {0, "Polynomial is constant."},
               {std::nan(""), "Polynomial is constant."}};
  for (const auto& c : cases) {
    try {
      solveFlippedContinuedQuadraticEquation(0, c.b, 1);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace ovra::calibration::detail
