/*
 * Checks the building blocks that hold coefficients and compute with them, without a whole
 * transformator around them. A policy receives constants through an update call, looks for the
 * interface it computes with, and throws if the constants do not offer it. Small local types
 * supply constants with no such interface or with the quadratic one alone. The tests cover the
 * holder's defaults and derived values, the quadratic inversion, and the refusals.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/coefficient_holders.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"

namespace ovra::calibration::Transformation {
namespace {

using ::testing::HasSubstr;

// Functional constants without any computation view.
struct BareFunctional : virtual ICalibrationConstantsFunctional {
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<BareFunctional>(*this); }
  int GetCalibMode() const override { return 0; }
  void SetCalibMode(const int&) override {}
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional>) const override { return false; }
  int GetTransformatorStrategy() const override { return 0; }
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return ""; }
};

// Functional constants that keep their terms in the quadratic holder.
struct HeldQuadratic : BareFunctional, Constants::QuadraticFunctionalConstants {
  using QuadraticFunctionalConstants::QuadraticFunctionalConstants;
  // Without this override the inherited Clone would copy just the BareFunctional part and lose the
  // three terms.
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<HeldQuadratic>(*this); }
};

struct BarePhysical : virtual ICalibrationConstantsPhysical {
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<BarePhysical>(*this); }
  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical>) const override { return false; }
  void AdaptRawIndexTransform(double, double) override {}
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return ""; }
};

TEST(CoefficientHolders, DefaultsAndSquaredLinearTerm) {
  const HeldQuadratic fresh;
  EXPECT_EQ(fresh.GetConstantTerm(), 0.0);
  EXPECT_EQ(fresh.GetLinearTerm(), 1.0);
  EXPECT_EQ(fresh.GetQuadraticTerm(), 0.0);
  EXPECT_TRUE(fresh.IsQuadraticFlagSet());
  EXPECT_EQ(fresh.GetSquaredLinearTerm(), 1.0);

  HeldQuadratic terms(1, 2, 3);
  HeldQuadratic copy = terms;
  // The squared linear term is derived, so the setter must bring it up to date: -3 gives 9. The
  // original keeps its values, which shows that the copy shares no state with it.
  copy.SetLinearTerm(-3);
  copy.SetQuadraticFlag(false);
  EXPECT_EQ(copy.GetSquaredLinearTerm(), 9.0);
  EXPECT_FALSE(copy.IsQuadraticFlagSet());
  EXPECT_EQ(terms.GetLinearTerm(), 2.0);
  EXPECT_TRUE(terms.IsQuadraticFlagSet());
}

TEST(QuadraticInMass, InvertsOnBothSidesOfTheConstantTerm) {
  RMQuadratic<NoSquareRoot> policy;
  policy.UpdateFunctionalConstants(std::make_shared<HeldQuadratic>(1, 2, 3));
  // 1 + 2u + 3u^2 = 6 at u = 1; below c0 the quadratic term flips: 1 + 2u - 3u^2 = -4 at u = -1.
  EXPECT_DOUBLE_EQ(policy.invert(6), 1.0);
  EXPECT_DOUBLE_EQ(policy.invert(-4), -1.0);
  EXPECT_EQ(policy.squaredLinearTerm(), 4.0);

  // The second update must replace the values from the first. With these terms, inverting 6 gives
  // D = 4 + 4 * (-3) * 5 = -56, so no real root exists and the policy throws.
  policy.UpdateFunctionalConstants(std::make_shared<HeldQuadratic>(1, 2, -3));
  EXPECT_THROW(policy.invert(6), std::logic_error);
  // The other root of this equation is u = 0.5; the expected one is the root nearer to zero.
  EXPECT_DOUBLE_EQ(policy.invert(1.25), 1.0 / 6.0);  // D = 4 - 3 = 1, u = -0.25 / -1.5

  RMQuadraticTilt tilt;
  tilt.UpdateFunctionalConstants(std::make_shared<HeldQuadratic>(4, 5, 6));
  EXPECT_EQ(tilt.constantTerm(), 4);
  EXPECT_EQ(tilt.linearTerm(), 5);
  EXPECT_EQ(tilt.quadraticTerm(), 6);
}

TEST(Policies, RefuseConstantsWithoutTheirView) {
  const auto bare = std::make_shared<BareFunctional>();
  try {
    RMLinear<SquareRoot>().UpdateFunctionalConstants(bare);
    // If nothing were thrown, the catch block would be skipped and the test would pass without
    // checking anything, so this line makes that case fail.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "ovra::calibration::Transformation::RMLinear::UpdateFunctionalConstants(const "
                 "ICalibrationConstantsFunctionalPtr funConsts):\n\t\t\t\t\t\t\t\t\t\t\t\t\tfunConsts is not of type "
                 "ICalibrationConstantsFunctionalComputationLinear.");
  }
  // Wrapping the linear policy in a shift must not hide the refusal.
  EXPECT_THROW(RMShift<RMLinear<SquareRoot>>().UpdateFunctionalConstants(bare), std::invalid_argument);
  // Quadratic terms are not enough for the cubic policy, which needs its own interface.
  EXPECT_THROW(RMCubic<SquareRoot>().UpdateFunctionalConstants(std::make_shared<HeldQuadratic>()),
               std::invalid_argument);

  try {
    RILinear().UpdatePhysicalConstants(std::make_shared<BarePhysical>());
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    // The whole text is compared, tabs included, so rewording the message breaks this test.
    EXPECT_STREQ(e.what(),
                 "ovra::calibration::Transformation::RILinear::UpdatePhysicalConstants(const "
                 "ICalibrationConstantsPhysicalPtr funConsts):\n\t\t\t\t\t\t\t\t\t\t\t\t\tfunConsts is not of type "
                 "ICalibrationConstantsPhysicalLinearPtr.");
  }
  try {
    FTMSIndexChecker().UpdatePhysicalConstants(std::make_shared<BarePhysical>());
    // Catching std::logic_error also accepts classes derived from it, such as
    // std::invalid_argument; the text then identifies the refusal.
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(),
                HasSubstr("This function can only be used with ICalibrationConstantsPhysicalFTMSPtr objects."));
  }
}

}  // namespace
}  // namespace ovra::calibration::Transformation
