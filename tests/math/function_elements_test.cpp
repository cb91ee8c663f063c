/*
 * Checks functions assembled from one-dimensional elements: steps, linear tables, polynomials with
 * different continuations, and the element classes themselves. Most tests build a function from
 * literal x and y lists and compare values and slopes with numbers worked out by hand. Table
 * lookups begin at a hint that each thread keeps and that a value lookup moves, so the order of
 * calls matters in some tests. The last test works on elements directly and swaps their data
 * through Assign.
 */
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "math/built_function.h"

#include "math/cfunction/spec1d_element_function.h"
#include "math/cfunction/spec1d_polynom_elems.h"
#include "math/cfunction/spec1d_spline_elems.h"
#include "math/cfunction/spec1d_table_elems.h"

namespace {

using ovra::math::CSpec1dElementFunction;
using Kind = CSpec1dElementFunction::ElementKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Built = ::Built<CSpec1dElementFunction>;

struct Point {
  double x, value, derivative;
};

// Checks value and slope at each point through the scalar forms. The value is asked for first, so
// a lookup hint may already have moved when the slope is computed.
void expectPoints(const CSpec1dElementFunction& f, std::initializer_list<Point> points, const char* name) {
  for (const auto& p : points) {
    EXPECT_NEAR(f(p.x, 1), p.value, 1e-12) << name << " value at " << p.x;
    EXPECT_NEAR(f.Derivative(p.x, 1), p.derivative, 1e-9) << name << " slope at " << p.x;
  }
}

TEST(FunctionElements, StepsAndLinearTables) {
  // A step holds the y of its left point, so 1 already gives 6. Outside the table the nearest end
  // value is kept: 5 below 0 and 7 from 2 on.
  const Built steps(Kind::kSteps, {0, 1, 2}, {5, 6, 7});
  expectPoints(steps.f, {{0.5, 5, 0}, {1, 6, 0}, {1.5, 6, 0}, {2, 7, 0}, {9, 7, 0}, {-1, 5, 0}, {0.2, 5, 0}}, "steps");
  const Built linear(Kind::kLinear, {0, 1, 2}, {5, 6, 7});
  // The ends are held flat here too, so the slope drops from 1 to 0 outside the table.
  expectPoints(linear.f, {{0.5, 5.5, 1}, {1.5, 6.5, 1}, {9, 7, 0}, {-1, 5, 0}, {0.25, 5.25, 1}}, "linear");
  // NaN compares false with any bound and so belongs to no interval; the result is then 0 and not
  // NaN.
  EXPECT_EQ(linear.f(kNaN, 1), 0.0);
  const Built single(Kind::kLinear, {3}, {4});
  expectPoints(single.f, {{3, 4, 0}, {5, 4, 0}, {1, 4, 0}}, "single point");
}

TEST(FunctionElements, StepDerivativeLeavesTheSearchHint) {
  // Out of order, 1.5 lies in interval 0 ([0, 2)) and in interval 2 ([1, 3)):
  // which one answers depends on where the thread's search starts.
  const Built steps(Kind::kSteps, {0, 2, 1, 3}, {10, 20, 30, 40});
  EXPECT_EQ(steps.f(0.5, 1), 10);
  // The slope at 2.5 concerns interval 2. That 1.5 is still answered with 10 afterwards shows the
  // hint was left at interval 0.
  EXPECT_EQ(steps.f.Derivative(2.5, 1), 0.0);
  EXPECT_EQ(steps.f(1.5, 1), 10);
  // A value lookup does move the hint. From interval 2 the same 1.5 now gives 30.
  EXPECT_EQ(steps.f(2.5, 1), 30);
  EXPECT_EQ(steps.f(1.5, 1), 30);
}

TEST(FunctionElements, TableVectorFormsWalkAndRestart) {
  // Not sorted on purpose of the walk: 0.25 after 9 and -1 after 0.25 go backwards, so the search
  // has to start again from the front.
  const std::vector<double> x = {0.5, 1.5, 9, 0.25, -1, 1.0};
  std::vector<double> y;
  const Built steps(Kind::kSteps, {0, 1, 2}, {5, 6, 7});
  steps.f(x, y);
  // At or beyond the last x the vector form gives the last interval's value.
  EXPECT_EQ(y, (std::vector<double>{5, 6, 6, 5, 5, 6}));
  const Built linear(Kind::kLinear, {0, 1, 2}, {5, 6, 7});
  linear.f(x, y);
  EXPECT_EQ(y, (std::vector<double>{5.5, 6.5, 7, 5.25, 5, 6}));
  const Built single(Kind::kSteps, {3}, {4});
  // y still holds six values from the call before and has to come back with three.
  single.f({1, 3, 5}, y);
  EXPECT_EQ(y, (std::vector<double>{4, 4, 4}));
}

TEST(FunctionElements, ThreadsKeepTheirOwnHints) {
  const Built linear(Kind::kLinear, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
  // Leaves this thread's hint in the last interval. The other thread then starts on its own, and
  // its lookups must not disturb the one made here after the join.
  EXPECT_DOUBLE_EQ(linear.f(3.5, 1), 3.5);
  std::thread other([&] {
    for (const double x : {0.5, 2.5, 1.5, 3.5}) EXPECT_DOUBLE_EQ(linear.f(x, 1), x);
  });
  other.join();
  EXPECT_DOUBLE_EQ(linear.f(0.5, 1), 0.5);
}

TEST(FunctionElements, PolynomialContinuations) {
  // This kind has no range, so x has no effect. 1 + 2x + 3x² gives 17 with slope 2 + 12 = 14 at 2.
  const Built all(Kind::kPolynomial, {0}, {1, 2, 3});
  expectPoints(all.f, {{2, 17, 14}, {-1, 2, -4}}, "x all");
  const Built copy(Kind::kPolynomialIdentityOutside, {1, 2}, {1, 2, 3});
  // Outside [1, 2] the function is y = x with slope 1. The upper end has a small margin, so 5e-11
  // beyond 2 the polynomial still counts.
  expectPoints(copy.f, {{3, 3, 1}, {0, 0, 1}, {2 + 5e-11, 17 + 14 * 5e-11, 14 + 6 * 5e-11}}, "identity outside");
  // A single x value sets no upper end, and the polynomial holds even at 1e300.
  const Built unbounded(Kind::kPolynomialIdentityOutside, {1}, {0, 3});
  expectPoints(unbounded.f, {{1e300, 3e300, 3}}, "unbounded");

  const Built tangent(Kind::kPolynomialTangentOutside, {0, 2}, {1, 2, 3});
  // Past 2 it goes on from 17 with the slope 14, giving 31 at 3. Below 0 it goes on from 1 with
  // the slope 2, giving -1 at -1.
  expectPoints(tangent.f, {{1, 6, 8}, {3, 31, 14}, {-1, 1 - 2, 2}}, "tangent");
  const Built clipped(Kind::kPolynomialTangentOutside, {-1, 2}, {1, 2, 3});
  // The polynomial itself would give 2 at -1. The expected -1 is the tangent taken at 0.
  EXPECT_DOUBLE_EQ(clipped.f(-1, 1), 1 - 2);  // the range starts at 0
  // Three x values are not read as a range, so the default one applies. From its upper end 1, x²
  // continues with the slope 2 and reaches 3 at 2.
  const Built defaultRange(Kind::kPolynomialTangentOutside, {1, 2, 3}, {0, 0, 1});
  expectPoints(defaultRange.f, {{0.5, 0.25, 1}, {2, 1 + 2, 2}}, "default range [1e-10, 1]");

  const Built damped(Kind::kPolynomialDampedOutside, {10, 20}, {0, 1.1});
  // Outside, the gap between polynomial and y = x at the range end fades with the squared
  // distance. At 20 the gap is 22 - 20 = 2, so 21 gives 21 + 2 exp(-1); at 10 it is 1, and 8 lies
  // two units away, hence exp(-4).
  expectPoints(damped.f,
               {{15, 16.5, 1.1},
                {21, 21 + 2 * std::exp(-1.0), 1 - 2 * 2 * std::exp(-1.0)},
                {8, 8 + 1 * std::exp(-4.0), 1 - 1 * 2 * -2 * std::exp(-4.0)},
                {20 + 1e-11, 1.1 * (20 + 1e-11), 1.1}},
               "damped");
  // A third x value scales the exponent: two units past 20 it is 0.5 * 4 = 2 and not 4.
  const Built decay(Kind::kPolynomialDampedOutside, {10, 20, 0.5}, {0, 1.1});
  EXPECT_NEAR(decay.f(22, 1), 22 + 2 * std::exp(-2.0), 1e-12);
  std::vector<double> y;
  damped.f({15, 21, 8}, y);
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_EQ(y[i], damped.f(std::vector<double>{15, 21, 8}[i], 1));
}

TEST(FunctionElements, EmptyCoefficientsAreZero) {
  for (const int kind : {Kind::kPolynomial, Kind::kPolynomialTangentOutside}) {
    const Built f(kind, {0, 2}, {});
    EXPECT_EQ(f.f(5, 1), 0.0);
    EXPECT_EQ(f.f.Derivative(5, 1), 0.0);
  }
  for (const int kind : {Kind::kPolynomialIdentityOutside, Kind::kPolynomialDampedOutside}) {
    // Evaluated inside the range, because outside it these two kinds turn towards y = x and a zero
    // would not be expected.
    const Built f(kind, {0, 2}, {});
    EXPECT_EQ(f.f(1, 1), 0.0);
  }
}

TEST(FunctionElements, InversionReportsBracketResidualAndEmptyBracket) {
  const Built identity(Kind::kPolynomial, {0}, {0, 1});
  const struct {
    double y, start, lo, hi;
    int ok;
    double result, residual;
  } cases[] = {
      {5, 0, 0, 10, 1, 5, 0},
      {5, 7, 6, 10, 0, 7, 2},    // not bracketed: the start comes back
      {5, 1, 5, 5, 0, 42, -99},  // empty interval: no root, residual kept
  };
  for (const auto& c : cases) {
    int ok = -1;
    // A value no case computes, so finding it again proves that Inverse left the residual alone.
    double residual = -99;
    // On [6, 10] the difference to 5 is positive at both ends, so the start 7 comes back with its
    // residual 2. For an empty interval the return value is no root, and callers have to look at
    // ok first.
    EXPECT_NEAR(identity.f.Inverse(c.y, c.start, c.lo, c.hi, ok, residual), c.result, 1e-12) << c.lo;
    EXPECT_EQ(ok, c.ok);
    EXPECT_NEAR(residual, c.residual, 1e-12);
  }
  // A root of x² - 2 on [0, 2] from 1.
  const Built square(Kind::kPolynomial, {0}, {-2, 0, 1});
  int ok = 0;
  double residual = 1;
  // The function is -2 at 0 and 2 at 2, so the bracket holds a change of sign.
  EXPECT_NEAR(square.f.Inverse(0, 1, 0, 2, ok, residual), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(ok, 1);
}

TEST(FunctionElements, AssignTakesTheDataOfItsOwnKindOnly) {
  using namespace ovra::math;
  // The elements read nothing of the function; any built one serves.
  const Built owner(Kind::kPolynomial, {0}, {0});
  // An element of a kind that none of the targets has. Its index 4 differs from the 0 and 3 used
  // below, so each Assign leaves a visible trace.
  const CSpec1dLinearElem linear(4, {0, 1}, {0, 10});
  const struct {
    std::unique_ptr<CFuncBaseElem> target, source;
    double x, ownValue, sourceValue;
  } cases[] = {
      {std::make_unique<CSpec1dIntPolynomElemXAll>(0, std::vector<double>{1, 2}),
       std::make_unique<CSpec1dIntPolynomElemXAll>(3, std::vector<double>{5}), 1, 3, 5},
      {std::make_unique<CSpec1dIntPolynomElemZUVExt>(0, std::vector<double>{0, 1}, std::vector<double>{0, 2}),
       std::make_unique<CSpec1dIntPolynomElemZUVExt>(3, std::vector<double>{0, 4}, std::vector<double>{1, 1}), 2,
       2 + (2 - 1) * std::exp(-1.0), 3},  // P(1) - 1 = 1 damped over one unit
      {std::make_unique<CSpec1dConstElem>(0, std::vector<double>{0, 1}, std::vector<double>{7, 8}),
       std::make_unique<CSpec1dConstElem>(3, std::vector<double>{0, 4}, std::vector<double>{1, 2}), 2, 8, 1},
      {std::make_unique<CSpec1dAkimaElem>(0, std::vector<double>{0, 1}, std::vector<double>{1, 1, 0, 0}),
       std::make_unique<CSpec1dAkimaElem>(3, std::vector<double>{0, 1}, std::vector<double>{1, 1, 0, 0, 6}), 0.5, 1, 6},
  };
  for (const auto& c : cases) {
    // Across kinds just the geometry index is taken over. The target keeps its coefficients and
    // range and still gives ownValue.
    c.target->Assign(linear);
    EXPECT_EQ(c.target->GeomIndex(), 4u);
    EXPECT_DOUBLE_EQ((*c.target)(owner.f, c.x, 1), c.ownValue) << c.target->GetType();
    // Within one kind the data comes along too. In the second case the range grows from [0, 1] to
    // [0, 4], so 2 is now inside and gives 1 + 2 = 3.
    c.target->Assign(*c.source);
    EXPECT_EQ(c.target->GeomIndex(), 3u);
    EXPECT_DOUBLE_EQ((*c.target)(owner.f, c.x, 1), c.sourceValue) << c.target->GetType();
    EXPECT_DOUBLE_EQ((*c.target->Clone())(owner.f, c.x, 1), c.sourceValue) << c.target->GetType();
  }
}

}  // namespace
