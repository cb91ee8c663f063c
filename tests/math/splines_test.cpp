/*
 * Checks spline evaluation, both through built element functions, whose y table holds the node
 * values followed by one number per node, and through direct calls that take the tables
 * separately. For the cubic spline those extra numbers are second derivatives; for the Akima kinds
 * they are slopes, and one more entry may set a lower limit for the result. Single-point and
 * vector calls are expected to agree.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "math/built_function.h"

#include "math/cfunction/spec1d_element_function.h"
#include "math/splines/akima.h"
#include "math/splines/cubic_spline.h"

namespace {

using ovra::math::CAkima;
using ovra::math::CCubicSpline;
using ovra::math::CSpec1dElementFunction;
using Kind = CSpec1dElementFunction::ElementKind;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kMinNormal = 2.2250738585072014e-308;

using Built = ::Built<CSpec1dElementFunction>;

TEST(CubicSpline, EvaluatesNodesBetweenAndBeyond) {
  const Built spline(Kind::kCubicSpline, {0, 1, 2}, {0, 1, 0, 0, -3, 0});
  // By hand: on [1, 2] with a = 2 - x, b = x - 1: ((a³ - a)·(-3))/6 + a.
  const struct {
    // Beyond the nodes the end cubic simply continues: at x = 3, a = -1 and b = 2, so a³ - a = 0
    // and the value is a = -1.
    double x, y;
  } cases[] = {{0.5, 0.6875}, {1, 1},   {1.5, 0.6875},
               {3, -1},       {-1, -1}, {0.25, 0.25 + (-3.0 * (0.25 * 0.25 * 0.25 - 0.25)) / 6}};
  std::vector<double> xs, ys;
  for (const auto& c : cases) {
    EXPECT_NEAR(spline.f(c.x, 1), c.y, 1e-15) << c.x;
    xs.push_back(c.x);
  }
  spline.f(xs, ys);
  ASSERT_EQ(ys.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(ys[i], cases[i].y, 1e-15) << xs[i];

  // One node makes no interval, so the object builds but evaluates to NaN.
  const Built single(Kind::kCubicSpline, {1}, {2, 0});
  EXPECT_TRUE(std::isnan(single.f(1.5, 1)));
}

TEST(CubicSpline, RefusesMismatchedTables) {
  const CCubicSpline spline;
  double y = 7;
  EXPECT_FALSE(spline.CalcInterpolation(0.5, y, {0, 1}, {0}, {0, 0}));
  EXPECT_EQ(y, 0.0);
  EXPECT_FALSE(spline.CalcInterpolation(0.5, y, {}, {}, {}));
  std::vector<double> out(2, 5);
  EXPECT_FALSE(spline.CalcInterpolation({1, 2}, out, {}, {}, {}));
  EXPECT_EQ(out, (std::vector<double>{0, 0}));
}

TEST(AkimaSpline, ValuesFloorsAndClamps) {
  const struct {
    int kind;
    std::vector<double> y;
    double x, value;
  } cases[] = {
      {Kind::kAkima, {0, 1, 0, 1, 0, -1}, 0.5, 0.625},
      {Kind::kAkima, {0, 1, 0, 1, 0, -1}, 3, kMinNormal},
      {Kind::kAkima, {0, 1, 0, 1, 0, -1, -5}, 3, 0},
      {Kind::kAkima, {0, 1, 1, 1, -3, 0}, 4.0 / 3, 5.0 / 9},
      {Kind::kAkimaConstrained, {0, 1, 1, 1, -3, 0}, 4.0 / 3, 1},
      {Kind::kAkima, {0, 1, 1, 1, 3, 0}, 4.0 / 3, 1 + 4.0 / 9},
      {Kind::kAkimaConstrained, {0, 1, 1, 1, 3, 0}, 4.0 / 3, 1 + 4.0 / 9},
      {Kind::kAkima, {0, 1, 1, 1, 3, 0}, -1, kMinNormal},
      {Kind::kAkima, {0, 1, 1, 1, 3, 0}, 2.5, 1},
  };
  // At 4/3, t = 1/3 within [1, 2]; slope -3 adds -3·t(1 - t)² = -4/9, giving 5/9. The constrained
  // kind lifts this to 1, the smaller node value, but leaves 1 + 4/9 alone. Beyond the nodes the
  // end value is held: at x = 3 that is 0, raised to kMinNormal unless a seventh entry, here -5,
  // sets the limit.
  for (const auto& c : cases) {
    const Built akima(c.kind, {0, 1, 2}, c.y);
    EXPECT_NEAR(akima.f(c.x, 1), c.value, 1e-15) << c.kind << " at " << c.x;
    std::vector<double> ys;
    akima.f({0.5, c.x}, ys);
    EXPECT_NEAR(ys[1], c.value, 1e-15) << c.kind << " at " << c.x << " (vector)";
  }
}

TEST(AkimaSpline, TwoNodesGiveTheFirstSlopeLine) {
  // Line through (0, 2) with slope -1; the constrained kind stops at the smaller node value 1.
  const Built plain(Kind::kAkima, {0, 1}, {2, 1, -1, 5, -100});
  const Built bounded(Kind::kAkimaConstrained, {0, 1}, {2, 1, -1, 5, -100});
  // With two nodes the line runs on past both ends, unlike the held end values of the longer
  // tables: at x = 3 the plain kind gives -1. The second slope, 5, has no effect.
  for (const double x : {-2.0, 0.5, 1.5, 3.0}) {
    EXPECT_DOUBLE_EQ(plain.f(x, 1), 2 - x);
    EXPECT_DOUBLE_EQ(bounded.f(x, 1), std::max(2 - x, 1.0));
  }
}

TEST(AkimaSpline, VectorFormTracksIntervals) {
  const std::vector<double> nodes = {0, 1, 2, 3, 4};
  const std::vector<double> values = {0, 1, 0, 2, 1};
  const std::vector<double> slopes = {1, 0, 0, 1, -1};
  // Points jump back and forth and beyond both ends, so an interval remembered from the previous
  // point would give wrong values here.
  const std::vector<double> x = {-1, 0.3, 3.7, 1.2, 1.9, 2.5, 5, 0.1};
  const CAkima akima;
  std::vector<double> y, dy;
  akima.CalcInterpolation(x, y, dy, nodes, values, slopes, 0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    double yi = 0, dyi = 0;
    akima.CalcInterpolation(x[i], yi, dyi, nodes, values, slopes, 0);
    EXPECT_DOUBLE_EQ(y[i], yi) << x[i];
    EXPECT_DOUBLE_EQ(dy[i], dyi) << x[i];
  }
  // Below the first node the value is held, so the derivative is 0 although the slope given there
  // is 1.
  EXPECT_EQ(dy[0], 0.0);
  EXPECT_EQ(y[6], 1.0);
}

TEST(AkimaSpline, SizeErrors) {
  EXPECT_THAT(
      [] {
        Built(Kind::kAkima, {0, 1, 2}, {0, 1, 0, 1, 0});
      },
      ThrowsMessage<std::invalid_argument>(StrEq("2*xValues.size() 3 != yValues.size() 5")));
  EXPECT_THAT(
      [] {
        Built(Kind::kAkimaConstrained, {0, 1}, {0, 1, 0, 1, 0, 0, 0});
      },
      ThrowsMessage<std::invalid_argument>(StrEq("2*xValues.size() 2 != yValues.size() 7")));
  EXPECT_THAT(
      [] {
        // Five entries for two nodes would suit an Akima kind, 2·2 + 1, but the cubic spline takes
        // no limit entry.
        Built(Kind::kCubicSpline, {0, 1}, {0, 1, 0, 1, 0});
      },
      ThrowsMessage<std::invalid_argument>(StrEq("not initialized correctly, 2*xValues.size() != yValues.size()")));
  double y = 0, dy = 0;
  EXPECT_THAT(
      [&] {
        CAkima().CalcInterpolation(0.5, y, dy, {0, 1}, {0}, {0, 0}, 0);
      },
      ThrowsMessage<std::invalid_argument>(StrEq("CalcInterpolation failed because y.size() 1!= x.size() 2")));
}

}  // namespace
