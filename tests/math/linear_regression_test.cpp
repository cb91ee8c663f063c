/*
 * Checks a straight-line least-squares fit that hands back intercept and slope through reference
 * arguments. Points that fix no line give false, zeroed outputs and a message on stderr, while
 * arrays of different length throw and leave the outputs alone.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "math/regression/linear_regression.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

TEST(LinearRegression, FitsLine) {
  const struct {
    std::vector<double> x, y;
    double intercept, slope;
  } cases[] = {
      {{0, 1, 2}, {1, 3, 5}, 1, 2},
      {{1, 2, 3, 4}, {2, 1, 4, 3}, 1, 0.6},  // by hand: Sxx 30, Sx 10, Sy 10, Sxy 28, D 20
  };
  for (const auto& c : cases) {
    double intercept = 0, slope = 0;
    EXPECT_TRUE(linearRegression(c.x, c.y, intercept, slope));
    EXPECT_DOUBLE_EQ(intercept, c.intercept);
    EXPECT_DOUBLE_EQ(slope, c.slope);
  }
}

TEST(LinearRegression, DegenerateInputGivesZeroLineAndReport) {
  // The last pair has equal x values: n·Sxx - Sx² = 2·2 - 2² = 0, which leaves the slope undefined
  // just as too few points do.
  const std::vector<double> xs[] = {{}, {3}, {1, 1}};
  const std::vector<double> ys[] = {{}, {7}, {0, 5}};
  for (int i = 0; i < 3; ++i) {
    // Non-zero start values show that the call itself writes the zeros.
    double intercept = 9, slope = 9;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(linearRegression(xs[i], ys[i], intercept, slope));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(intercept, 0.0);
    EXPECT_EQ(slope, 0.0);
    EXPECT_THAT(err, EndsWith("linear_regression.h linearRegression: coefficients ill-defined.\n"));
  }
}

TEST(LinearRegression, LengthMismatchThrowsAndKeepsOutputs) {
  double intercept = 9, slope = 8;
  try {
    linearRegression({1, 2, 3}, {1, 2}, intercept, slope);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), EndsWith("linear_regression.h linearRegression: x.size() != y.size()"));
  }
  EXPECT_EQ(intercept, 9);
  EXPECT_EQ(slope, 8);
}

}  // namespace
