/*
 * Checks a function made of fixed elements over the intervals between given points, in a linear
 * and a Haar form. Built constructs and initialises a strategy in one step, and its member f is
 * then evaluated, differentiated, cloned or inverted. Evaluation starts from a search hint kept
 * per thread, which matters where two elements share an end. The last test reaches the same forms
 * through the numeric codes of CFunction.
 */
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "math/built_function.h"

#include "math/cfunction/fixed_element_function.h"
#include "math/cfunction/function.h"

namespace {

using ovra::math::CFixedElementFunction;

using Built = ::Built<CFixedElementFunction>;

TEST(FixedElementFunction, PiecewiseLinearOnBars) {
  const Built f(CFixedElementFunction::kLinear, {0, 1, 3}, {0, 2, 2});
  const struct {
    double x, y;
  } cases[] = {{0.5, 1}, {2, 2}, {3, 2}, {3 + 5e-9, 2}, {3.1, 0}, {-1, 0}, {0.25, 0.5}, {1, 2}};
  for (const auto& c : cases) EXPECT_NEAR(f.f(c.x, 1), c.y, 1e-12) << c.x;
  EXPECT_NEAR(f.f.Derivative(0.5, 1), 2.0, 1e-6);
  std::vector<double> xs;
  f.f.GetXValues(xs);
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 3}));

  const Built empty(CFixedElementFunction::kLinear, {}, {});
  EXPECT_EQ(empty.f(0.0, 1), 0.0);
  // Starts at 1 so that the 0 expected below must have been written by Inverse.
  int ok = 1;
  double residual = 0;
  empty.f.Inverse(1.0, 0.5, 0, 1, ok, residual);
  EXPECT_EQ(ok, 0);
}

TEST(FixedElementFunction, HaarOfTwoPoints) {
  const Built f(CFixedElementFunction::kHaar, {0, 1}, {0, 4});
  EXPECT_EQ(f.f.Levels(), 2);
  // The linear interpolant's values at the quarter points, 1 and 3, on each half.
  for (const double x : {0.0, 0.2, 0.5}) EXPECT_NEAR(f.f(x, 1), 1.0, 1e-12) << x;
  // The middle, 0.5, still belongs to the first half; the second begins just above it and includes
  // the end point 1.
  for (const double x : {0.5 + 1e-9, 0.8, 1.0}) EXPECT_NEAR(f.f(x, 1), 3.0, 1e-12) << x;
  EXPECT_EQ(f.f(1.5, 1), 0.0);
}

TEST(FixedElementFunction, HaarExtendsByMirroring) {
  const Built four(CFixedElementFunction::kHaar, {0, 1, 2, 4}, {1, 3, 2, 6});
  EXPECT_EQ(four.f.Levels(), 4);
  // Two elements per interval: the three given intervals are filled up to four, a power of two.
  EXPECT_EQ(four.f.FuncElemCount(), 8u);
  std::vector<double> xs;
  four.f.GetXValues(xs);
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 4, 6}));  // 2 mirrored about 4
  // Each half of each interval carries the interpolant's value at its centre.
  const struct {
    double x, y;
  } cases[] = {{0.1, 1.5}, {0.9, 2.5}, {1.3, 2.75}, {1.7, 2.25}, {2.5, 3}, {3.5, 5}, {4.5, 5}, {5.5, 3}};
  for (const auto& c : cases) EXPECT_NEAR(four.f(c.x, 1), c.y, 1e-12) << c.x;

  const Built six(CFixedElementFunction::kHaar, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
  six.f.GetXValues(xs);
  // Five intervals are filled up to eight by mirroring 4, 3 and 2 about the last point 5, which
  // gives 6, 7 and 8.
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(FixedElementFunction, NewThreadStartsWithFreshHints) {
  const Built f(CFixedElementFunction::kHaar, {0, 1, 2, 4}, {1, 3, 2, 6});
  // At a shared bar end the element examined first wins; in a fresh thread that
  // is the same as in this thread's first evaluation, whatever came before.
  const double first = f.f(2.0, 1);
  // Moves this thread's hint to other elements, so that a hint shared between threads could show
  // up as a different value below.
  for (const double x : {5.5, 3.5, 0.9}) f.f(x, 1);
  double inThread = 0;
  std::thread([&] { inThread = f.f(2.0, 1); }).join();
  EXPECT_EQ(inThread, first);
  const auto copy = f.f.Clone();
  EXPECT_EQ((*copy)(2.0, 1), first);
  EXPECT_NEAR((*copy)(3.5, 1), 5.0, 1e-12);
}

TEST(FixedElementFunction, InversionByNewtonAndBisection) {
  // The slope is 2 up to x = 1 and 0.5 after it, so y = 2.5 is reached at 1 + 0.5 / 0.5 = 2.
  const Built f(CFixedElementFunction::kLinear, {0, 1, 3}, {0, 2, 3});
  const struct {
    double y, start, lo, hi;
    int ok;
    double result;
  } cases[] = {
      {2.5, 1.5, 0, 3, 1, 2},
      {1, 0.25, 0, 3, 1, 0.5},
      {0, 1.5, 0, 3, 1, 0},    // zero tolerance: only the exact root counts
      {5, 1.5, 0, 3, 0, 1.5},  // not bracketed: start and f(start) - y
  };
  for (const auto& c : cases) {
    int ok = -1;
    double residual = 9;
    EXPECT_NEAR(f.f.Inverse(c.y, c.start, c.lo, c.hi, ok, residual), c.result, 1e-9) << c.y;
    EXPECT_EQ(ok, c.ok) << c.y;
    if (c.ok == 0) {
      EXPECT_DOUBLE_EQ(residual, 2.25 - c.y);  // f(1.5) = 2 + 0.5 / 2
    }
  }
  // One entry longer than the list of y values: the vector form fills the first two and must
  // neither shrink x nor touch the third.
  std::vector<double> x(3, -1);
  std::vector<int> ok;
  std::vector<double> residual;
  f.f.Inverse({1, 2.5}, x, 0.25, 0, 3, ok, residual);
  EXPECT_EQ(x.size(), 3u);
  EXPECT_NEAR(x[0], 0.5, 1e-9);
  EXPECT_NEAR(x[1], 2.0, 1e-9);
  EXPECT_EQ(x[2], -1);
  EXPECT_EQ(ok, (std::vector<int>{1, 1}));
}

TEST(FixedElementFunction, ReachableThroughStrategyCodes) {
  int status = 0;
  // Code 8 selects the Haar form and code 7 the linear one. At 0.25 the Haar value is that of the
  // whole first half.
  const ovra::math::CFunction haar(8, {0, 1}, {0, 4}, status);
  EXPECT_NEAR(haar(0.25, 1), 1.0, 1e-12);
  bool ok = false;
  double residual = 0;
  const ovra::math::CFunction linear(7, {0, 1, 3}, {0, 2, 3}, status);
  EXPECT_NEAR(linear.Inverse(2.5, 0, 3, ok, residual), 2.0, 1e-9);
  EXPECT_TRUE(ok);
}

}  // namespace
