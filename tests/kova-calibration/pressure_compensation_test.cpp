/*
 * Checks how a mobility calibration is adapted to a pressure other than its reference pressure,
 * and when that is refused. makeCalibration builds the ramp-based transformator that tests start
 * from, and coefficientsOf reads the four coefficients back from a result. Compensation divides C0
 * and C1 by X = 1 - (pressure - reference) * factor / 100, so 1/K0 = 1 / (C0 + C1 / v) is
 * multiplied by X. The result is a separate object, and the input calibration has to keep its own
 * coefficients.
 */
#include "kova-calibration/pressure_compensation.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kova-calibration/test_doubles.h"

namespace {

using namespace ovra::calibration::kova;
using kova_calibration_test::CommaDecimalLocale;
using kova_calibration_test::MockLinearVoltageRampBasedTransformator;
using kova_calibration_test::MockTransformator;
using ::testing::DoubleEq;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Has to match the last four arguments in makeCalibration: tests compare it exactly with the
// input's coefficients to show that compensation left them alone.
const std::vector<double> kCoefficients = {0.45, 90, 50, 200};

std::unique_ptr<ILinearVoltageRampBasedTransformator> makeCalibration() {
  return makeLinearVoltageRampBasedTransformator(LinearVoltageRamp(0, 100, 200, 100), 2.5, 0.45, 90, 50, 200);
}

std::vector<double> coefficientsOf(const ITransformator& transformator) {
  return asLinearVoltageRampBased(transformator).getCoefficients();
}

TEST(PressureCompensation, ScalesC0AndC1ByTheRelativePressureChange) {
  const auto calibration = makeCalibration();
  const struct {
    PressureCompensationReferenceInfo reference;
    double pressure;
    double c0, c1;
  } cases[] = {
      {{2.0, 10}, 2.0, 0.45, 90},              // X = 1
      {{2.0, 10}, 3.0, 0.5, 100},              // X = 1 - 1 * 0.1 = 0.9
      {{2.0, 10}, 1.0, 0.45 / 1.1, 90 / 1.1},  // X = 1.1
      {{2.0, -50}, 3.0, 0.3, 60},              // X = 1.5
  };
  for (const auto& c : cases) {
    const auto compensated = getPressureCompensatedTransformator(*calibration, c.reference, c.pressure);
    // Only C0 and C1 are divided by X. In the last case 0.45 / 1.5 = 0.3 and 90 / 1.5 = 60, while
    // 50 and 200 stay exactly as they were.
    EXPECT_THAT(coefficientsOf(*compensated), ElementsAre(DoubleEq(c.c0), DoubleEq(c.c1), 50, 200)) << c.pressure;
    EXPECT_EQ(coefficientsOf(*calibration), kCoefficients);
  }
}

TEST(PressureCompensation, AcceptsTheSmallestScale) {
  // X = 1 - 0.999 is 0.001 up to rounding, just above the limit.
  const auto compensated = getPressureCompensatedTransformator(*makeCalibration(), {0.0, 100}, 0.999);
  // 0.45 / 0.001 = 450 and 90 / 0.001 = 90000. The tolerances are needed because dividing by so
  // small an X magnifies the rounding error of the subtraction.
  EXPECT_THAT(coefficientsOf(*compensated), ElementsAre(DoubleNear(450, 1e-9), DoubleNear(90000, 1e-7), 50, 200));
}

TEST(PressureCompensation, KeepsRampAndTransitTimeAndLowersMobilityAtHigherPressure) {
  const auto calibration = makeCalibration();
  const ITransformator& asBase = *calibration;
  const auto compensated = getPressureCompensatedTransformator(asBase, {2.0, 10}, 3.0);
  // 1 / (100 / 100 + 0.5) against 1 / (90 / 100 + 0.45)
  EXPECT_DOUBLE_EQ(compensated->voltageToOneOverK0(100), 1 / 1.5);
  EXPECT_DOUBLE_EQ(calibration->voltageToOneOverK0(100), 1 / 1.35);
  // Scan 52.5 less the transit time of 2.5 is 50, halfway along the ramp from 200 V to 100 V,
  // hence 150 V at either pressure.
  EXPECT_DOUBLE_EQ(compensated->scanNumToVoltage(52.5), 150);

  // At the reference pressure X is exactly 1, so text and values must be equal, not just close.
  const auto unchanged = getPressureCompensatedTransformator(asBase, {2.0, 10}, 2.0);
  EXPECT_EQ(unchanged->toString(), calibration->toString());
  for (const double scan : {0.0, 30.0, 77.7, 140.0})
    EXPECT_EQ(unchanged->scanNumToOneOverK0(scan), calibration->scanNumToOneOverK0(scan)) << scan;
}

TEST(PressureCompensation, RefusesCompensationThatInvertsTheCalibration) {
  // Has to be in place before the messages are built: X is expected with a decimal point and no
  // grouping, so -12344.5 must not appear as -12.344,500000.
  const CommaDecimalLocale hostLocale;
  const auto calibration = makeCalibration();
  const struct {
    PressureCompensationReferenceInfo reference;
    double pressure;
    const char* x;
  } cases[] = {
      {{2.0, 100}, 3.0, "0.000000"},
      {{0.0, 100}, 0.999001, "0.000999"},
      {{1.0, 10}, 31.0, "-2.000000"},
      {{0.0, 100}, 12345.5, "-12344.500000"},
  };
  for (const auto& c : cases)
    EXPECT_THAT(
        [&] { getPressureCompensatedTransformator(*calibration, c.reference, c.pressure); },
        ThrowsMessage<std::runtime_error>(StrEq(std::string("Attempting too-strong pressure compensation (X = ") + c.x +
                                                "); would result in inversion of slope of transformation function.")));
}

TEST(PressureCompensation, RefusesNaNPressureAndFactor) {
  const auto calibration = makeCalibration();
  const struct {
    PressureCompensationReferenceInfo reference;
    double pressure;
  } cases[] = {{{2.0, 10}, kNaN}, {{kNaN, 10}, 3.0}, {{2.0, kNaN}, 3.0}};
  // The lower limit on X does not catch a NaN, or the too-strong message would appear; the NaN
  // reaches the coefficients and is refused there.
  for (const auto& c : cases)
    EXPECT_THAT([&] { getPressureCompensatedTransformator(*calibration, c.reference, c.pressure); },
                ThrowsMessage<std::invalid_argument>(StrEq("Coefficients must be finite numbers.")));
  EXPECT_EQ(coefficientsOf(*calibration), kCoefficients);
}

TEST(PressureCompensation, RefusesOtherModels) {
  NiceMock<MockTransformator> other;
  // Without this the mock would return 0; the 3 has to reappear in the message.
  ON_CALL(other, getStrategy()).WillByDefault(Return(3));
  EXPECT_THAT(
      [&] {
        getPressureCompensatedTransformator(other, {2.0, 10}, 3.0);
      },
      ThrowsMessage<std::runtime_error>(StrEq("Cannot perform pressure compensation for transformator strategy 3.")));

  NiceMock<MockLinearVoltageRampBasedTransformator> odd;
  // With the ramp-based strategy the mock gets past the strategy check, so the refusal comes from
  // the coefficient count, three instead of four.
  ON_CALL(odd, getStrategy()).WillByDefault(Return(kLinearVoltageRampBasedStrategy));
  ON_CALL(odd, getCoefficients()).WillByDefault(Return(std::vector<double>{1, 2, 3}));
  const ITransformator& oddAsBase = odd;
  EXPECT_THAT(
      [&] {
        getPressureCompensatedTransformator(oddAsBase, {2.0, 10}, 3.0);
      },
      ThrowsMessage<std::runtime_error>(
          StrEq("Specified transformator has an unexpected number (3) of coefficients.")));
}

}  // namespace
