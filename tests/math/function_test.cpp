/*
 * Checks CFunction, which picks a strategy by numeric code, builds it from x and y lists and
 * forwards evaluation and inversion to it. The first tests cover failed and empty functions: what
 * is thrown, what status is reported and what a later call returns. The others check values per
 * code, replacement by a second Init, and the strategy classes behind the codes. Lists that do not
 * fit a code are refused while building, not at evaluation.
 */
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "math/cfunction/fixed_element_function.h"
#include "math/cfunction/function.h"
#include "math/cfunction/spec1d_element_function.h"

namespace {

using ovra::math::CFixedElementFunction;
using ovra::math::CFunction;
using ovra::math::CSpec1dElementFunction;
using ::testing::StrEq;

// The text of what building throws, which must be catchable as std::exception
// but as nothing more specific.
std::string buildFailure(int type, const std::vector<double>& x, const std::vector<double>& y, int& status) {
  try {
    CFunction f(type, x, y, status);
  } catch (const std::runtime_error&) {
    return "runtime_error";
  } catch (const std::invalid_argument&) {
    return "invalid_argument";
  } catch (const std::exception& e) {
    return e.what();
  }
  return "built";
}

TEST(CFunction, BuildFailuresKeepOnlyTheirText) {
  const struct {
    int type;
    std::vector<double> x, y;
    const char* message;
  } cases[] = {
      {0, {1, 2}, {1}, "Unsupported CFunction strategy."},
      {12, {1, 2}, {1}, "Unsupported CFunction strategy."},
      {-1, {1, 2}, {1}, "Unsupported CFunction strategy."},
      {6, {}, {0, 2}, "not initialized correctly, MakeEmptyContainer"},
      {3, {0, 1}, {0, 1, 0}, "not initialized correctly, 2*xValues.size() != yValues.size()"},
      {10, {0, 1, 2}, {0, 1, 0, 1, 0}, "2*xValues.size() 3 != yValues.size() 5"},
      {1, {0, 1, 2}, {5, 6}, "not initialized correctly, fewer y values than x values"},
      {7, {0, 1, 2}, {5, 6}, "not initialized correctly, fewer y values than x values"},
      {8, {0}, {5}, "not initialized correctly, Haar decomposition needs two points"},
  };
  for (const auto& c : cases) {
    int status = 0;
    EXPECT_EQ(buildFailure(c.type, c.x, c.y, status), c.message) << c.type;
    // The constructor throws and leaves no object behind, so the status passed by reference is the
    // one result besides the message.
    EXPECT_EQ(status, CFunction::kStatusFailed);
  }
  CFunction f;
  EXPECT_THAT([&] { f.Init(13, {1}, {1}); },
              ::testing::ThrowsMessage<std::exception>(StrEq("Unsupported CFunction strategy.")));
  // An unknown code fails before any strategy is in place, so the function stays empty and
  // evaluates to 0.
  EXPECT_EQ(f(3.0, 1), 0.0);
}

TEST(CFunction, PartlyBuiltFunctionRefusesUse) {
  CFunction f;
  // Code 3 is known, but two x values need four y values. The strategy exists by then without
  // elements, and evaluating it throws where an empty function would return 0.
  EXPECT_THROW(f.Init(3, {0, 1}, {0}), std::exception);
  EXPECT_THAT([&] { f(0.5, 1); },
              ::testing::ThrowsMessage<std::invalid_argument>(StrEq("not initialized correctly, m_vFuncElems empty")));
}

TEST(CFunction, EmptyFunctionIsZeroAndNotInvertible) {
  const CFunction f;
  EXPECT_EQ(f(7.0, 1), 0.0);
  // Both outputs start with the opposite of what is expected, so Inverse has to write them even
  // without a strategy.
  bool ok = true;
  double residual = 5;
  EXPECT_EQ(f.Inverse(1.0, 0.0, 2.0, ok, residual), 0.0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(residual, 0.0);
}

TEST(CFunction, BuildsEvaluatesAndInverts) {
  int status = 0;
  // Gives 2x on [1, 4]. Beyond 4 it goes on from 8, so 6 gives 8 + 2 * 2 = 12.
  const CFunction tangent(6, {1, 4}, {0, 2}, status);
  EXPECT_EQ(status, CFunction::kStatusBuilt);
  EXPECT_DOUBLE_EQ(tangent(2.5, 1), 5.0);
  EXPECT_DOUBLE_EQ(tangent(6.0, 1), 12.0);  // continued along the slope 2

  CFunction linear;
  EXPECT_EQ(linear.Init(2, {0, 10}, {0, 10}), 1);
  bool ok = false;
  double residual = 1;
  EXPECT_NEAR(linear.Inverse(4.0, 0.0, 10.0, ok, residual), 4.0, 1e-12);
  EXPECT_TRUE(ok);
  // This form takes a start value, 6.5, ahead of the two bracket ends; the form above has the
  // bracket alone.
  EXPECT_NEAR(linear.Inverse(7.0, 6.5, 0.0, 10.0, ok, residual), 7.0, 1e-12);
  EXPECT_TRUE(ok);
  // The largest value on [0, 10] is 10, so 11 has no bracketed root.
  linear.Inverse(11.0, 0.0, 10.0, ok, residual);
  EXPECT_FALSE(ok);

  // Init replaces the strategy.
  EXPECT_EQ(linear.Init(4, {0}, {1, 1}), 1);
  // 1 + x at 3. The linear table from before would have given 3.
  EXPECT_DOUBLE_EQ(linear(3.0, 1), 4.0);
}

TEST(CFunction, StrategyKinds) {
  // These are the class's own kinds and not CFunction codes: 12 is accepted here, while CFunction
  // refuses it.
  for (int kind = 4; kind <= 12; ++kind) EXPECT_EQ(CSpec1dElementFunction(kind).GetStrategyKind(), 1);
  EXPECT_EQ(CFixedElementFunction(CFixedElementFunction::kHaar).GetStrategyKind(), 2);
  EXPECT_EQ(CFixedElementFunction(CFixedElementFunction::kLinear).GetStrategyKind(), 2);
}

TEST(CFunction, EveryCodeEvaluatesItsFormula) {
  // y = 2x on [0, 2] in each form that can express it.
  const struct {
    // Codes 3, 10 and 11 need twice as many y values as x values. For 10 and 11 the second half
    // holds the slope 2 at each point; for 3 it is 0 on a straight line, so it cannot be a slope.
    // Codes 1 and 8 are absent because piecewise constant forms cannot follow 2x.
    int type;
    std::vector<double> x, y;
  } cases[] = {
      {2, {0, 1, 2}, {0, 2, 4}},
      {3, {0, 1, 2}, {0, 2, 4, 0, 0, 0}},
      {4, {0}, {0, 2}},
      {5, {0, 2}, {0, 2}},
      {6, {0, 2}, {0, 2}},
      {7, {0, 1, 2}, {0, 2, 4}},
      {9, {0, 2}, {0, 2}},
      {10, {0, 1, 2}, {0, 2, 4, 2, 2, 2}},
      {11, {0, 1, 2}, {0, 2, 4, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    int status = 0;
    const CFunction f(c.type, c.x, c.y, status);
    for (const double x : {0.5, 1.25, 1.75}) EXPECT_NEAR(f(x, 1), 2 * x, 1e-12) << c.type << " at " << x;
  }
}

TEST(CSpec1dElementFunction, CloneAndForwarding) {
  CSpec1dElementFunction f(CSpec1dElementFunction::kLinear);
  int status = 0;
  f.Init({0, 1, 2}, {5, 6, 7}, status);
  const auto copy = f.Clone();
  std::vector<double> xs;
  copy->GetXValues(xs);
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2}));
  // Starts with two entries and must come back with three. The last x, 9, is beyond the table and
  // gives the end value 7.
  std::vector<double> y(2, -1);
  copy->operator()({0.5, 1.5, 9}, y);
  EXPECT_EQ(y, (std::vector<double>{5.5, 6.5, 7}));
  EXPECT_DOUBLE_EQ(copy->Derivative(0.5, 1), 1.0);
  std::vector<double> x;
  std::vector<int> ok;
  std::vector<double> residual;
  // x arrives empty and is sized to the two y values. The three numbers after it are the start and
  // the bracket, shared by both inversions.
  copy->Inverse({5.5, 6.5}, x, 0.0, 0.0, 2.0, ok, residual);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 0.5, 1e-9);
  EXPECT_NEAR(x[1], 1.5, 1e-9);
  EXPECT_EQ(ok, (std::vector<int>{1, 1}));

  CSpec1dElementFunction polynomial(CSpec1dElementFunction::kPolynomial);
  polynomial.Init({3, 8}, {1, 1}, status);
  polynomial.GetXValues(xs);
  // The x values are handed back as given, although this kind does not use them when evaluating.
  EXPECT_EQ(xs, (std::vector<double>{3, 8}));
}

TEST(CSpec1dElementFunction, AuxiliaryIntegersSetRealExponents) {
  // Exponent step 1/2: R(x) = c0 + c1·√x.
  CSpec1dElementFunction f(CSpec1dElementFunction::kPolynomialTangentOutside);
  int status = 0;
  // The last two integers give the exponent step 1/2 and the first two the offset 0/1. At 9 that
  // is 1 + 2 * 3 = 7, and the slope at 4 is 2 / (2 * 2) = 0.5.
  f.InitAux({0, 16}, {1, 2}, {0, 1, 1, 2}, status);
  EXPECT_DOUBLE_EQ(f(9.0, 1), 7.0);
  EXPECT_DOUBLE_EQ(f.Derivative(4.0, 1), 0.5);
  // Exponent offset 1 as well: R(x) = √x·(1 + 2√x) = √x + 2x, R'(4) = 1/4 + 2.
  CSpec1dElementFunction g(CSpec1dElementFunction::kPolynomialTangentOutside);
  // The offset counts in steps: term k has the exponent (1 + k) / 2, so the terms are √x and 2x.
  // At 4 they add up to 2 + 8 = 10.
  g.InitAux({0, 16}, {1, 2}, {1, 1, 1, 2}, status);
  EXPECT_DOUBLE_EQ(g(4.0, 1), 10.0);
  EXPECT_DOUBLE_EQ(g.Derivative(4.0, 1), 2.25);
}

}  // namespace
