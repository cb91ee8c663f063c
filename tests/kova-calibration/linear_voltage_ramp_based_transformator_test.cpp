/*
 * Tests the conversions between scan number, voltage and 1/K0 for a model built from a voltage
 * ramp, a transit time and the coefficients c0, c1, vmin and vmax. A scan loses the transit time
 * and is mapped to a voltage by the linear ramp; the voltage becomes 1/K0 = 1 / (c0 + c1 / v)
 * between vmin and vmax and follows a straight line with the end slope outside. The reverse
 * conversions undo these steps. Further tests cover range checks, setters that must leave the
 * object unchanged on failure, printing and cloning.
 */
#include "kova-calibration/linear_voltage_ramp_based_transformator.h"

#include <cmath>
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
using kova_calibration_test::MockTransformator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 1/K0 = v / 100 between 50 V and 200 V: y0 = 0.5, y1 = 2, and both end
// slopes are 100 / 100^2 = 0.01.
const std::vector<double> kProportional = {0, 100, 50, 200};
const LinearVoltageRamp kPositiveRamp(0, 100, 200, 100);  // voltage = 200 - scan
// Begins at scan 10, so voltage = scan - 210: -200 V at scan 10 and -100 V at scan 110.
const LinearVoltageRamp kNegativeRamp(10, 100, -200, -100);

// The vector holds c0, c1, vmin and vmax in this order; at() throws if one is absent.
std::unique_ptr<ILinearVoltageRampBasedTransformator> make(const LinearVoltageRamp& ramp, double transitTime,
                                                           const std::vector<double>& c) {
  return makeLinearVoltageRampBasedTransformator(ramp, transitTime, c.at(0), c.at(1), c.at(2), c.at(3));
}

TEST(MobilityTransformator, ConvertsVoltageToOneOverK0AndBack) {
  // A negative ramp flips the sign of the voltage first. So -25 V counts as 25 V and gives (25 -
  // 50) * 0.01 + 0.5 = 0.25, while +100 V counts as -100 V and gives -1.
  const struct {
    const LinearVoltageRamp& ramp;
    double voltage, oneOverK0;
  } cases[] = {
      {kPositiveRamp, 100, 1.0},   {kPositiveRamp, 50, 0.5},   {kPositiveRamp, 200, 2.0},  {kPositiveRamp, 150, 1.5},
      {kPositiveRamp, 25, 0.25},    // (25 - 50) * 0.01 + 0.5
      {kPositiveRamp, 250, 2.5},    // (250 - 200) * 0.01 + 2
      {kPositiveRamp, -100, -1.0},  // (-100 - 50) * 0.01 + 0.5
      {kNegativeRamp, -100, 1.0},  {kNegativeRamp, -25, 0.25}, {kNegativeRamp, -250, 2.5}, {kNegativeRamp, 100, -1.0},
  };
  for (const auto& c : cases) {
    const auto transformator = make(c.ramp, 0, kProportional);
    EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(c.voltage), c.oneOverK0) << c.voltage;
    EXPECT_DOUBLE_EQ(transformator->oneOverK0ToVoltage(c.oneOverK0), c.voltage) << c.oneOverK0;
  }
}

TEST(MobilityTransformator, InvertsTheCurvedPart) {
  // 1/K0 = 1 / (0.5 + 100 / v), inverted as v = 100 / (1 / y - 0.5); y0 = 0.4 at 50 V, y1 = 4/3 at 400 V.
  const auto transformator = make(kPositiveRamp, 0, {0.5, 100, 50, 400});
  EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(100), 1.0 / 1.5);
  EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(200), 1.0);
  EXPECT_DOUBLE_EQ(transformator->oneOverK0ToVoltage(1.0), 200);
  EXPECT_DOUBLE_EQ(transformator->oneOverK0ToVoltage(1.25), 1000.0 / 3);  // 100 / (0.8 - 0.5)
  // The walk starts below vmin and ends above vmax, and its step of 12.5 V lands on both 50 V and
  // 400 V. It thus covers the curve, both straight lines and the points where they join.
  for (double voltage = -100; voltage <= 600; voltage += 12.5)
    EXPECT_NEAR(transformator->oneOverK0ToVoltage(transformator->voltageToOneOverK0(voltage)), voltage, 1e-9);
}

TEST(MobilityTransformator, ShiftsScansByTheTransitTime) {
  const auto transformator = make(kPositiveRamp, 2.5, kProportional);
  // 52.5 less the transit time of 2.5 is 50 on the ramp, and 200 - 50 = 150 V.
  EXPECT_DOUBLE_EQ(transformator->scanNumToVoltage(52.5), 150);
  EXPECT_DOUBLE_EQ(transformator->voltageToScanNum(150), 52.5);
  EXPECT_DOUBLE_EQ(transformator->scanNumToOneOverK0(102.5), 1.0);
  EXPECT_DOUBLE_EQ(transformator->oneOverK0ToScanNum(1.0), 102.5);
  // 177.5 - 2.5 = 175 gives 25 V, which lies below vmin and so on the straight line.
  EXPECT_DOUBLE_EQ(transformator->scanNumToOneOverK0(177.5), 0.25);
}

TEST(MobilityTransformator, ConvertsRangesOfScans) {
  const auto transformator = make(kPositiveRamp, 0, kProportional);
  // Filled with stale values to show that the call replaces the content and the size instead of
  // appending.
  std::vector<double> out(10, -1.0);
  transformator->scanNumToVoltage(out, 5, 8);
  // The end is exclusive: scans 5, 6 and 7.
  EXPECT_THAT(out, ElementsAre(195, 194, 193));
  transformator->scanNumToOneOverK0(out, -2, 1);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_DOUBLE_EQ(out[0], 2.02);  // 202 V, beyond vmax: (202 - 200) * 0.01 + 2
  EXPECT_DOUBLE_EQ(out[1], 2.01);
  EXPECT_DOUBLE_EQ(out[2], 2.0);
  // Equal bounds are a valid empty range and clear the output; an end below the beginning throws.
  transformator->scanNumToOneOverK0(out, 7, 7);
  EXPECT_THAT(out, IsEmpty());
  EXPECT_THAT([&] { transformator->scanNumToVoltage(out, 8, 7); },
              ThrowsMessage<std::invalid_argument>(StrEq("end must be >= begin.")));
  EXPECT_THAT([&] { transformator->scanNumToOneOverK0(out, 1, -1); },
              ThrowsMessage<std::invalid_argument>(StrEq("end must be >= begin.")));
}

TEST(MobilityTransformator, CoversTheRampWithWholeScans) {
  const LinearVoltageRamp ramp(10, 100, 200, 100);
  // The ramp spans scans 10 to 110, shifted by the transit time; the first is rounded down and the
  // last up. For 2.5 that is 12.5 and 112.5, so 12 and 113. For -12.25 it is -2.25 and 97.75, so
  // -3 and 98: rounding goes towards minus infinity, not towards zero.
  const struct {
    double transitTime;
    int first, last;
  } cases[] = {{2.5, 12, 113}, {0, 10, 110}, {-0.5, 9, 110}, {-12.25, -3, 98}};
  for (const auto& c : cases) {
    const auto transformator = make(ramp, c.transitTime, kProportional);
    EXPECT_EQ(transformator->getScanNumRange(), std::make_pair(c.first, c.last)) << c.transitTime;
  }
  // Converting a double that is NaN or outside the range of int is undefined in C++, so the limits
  // must be tested before the conversion. Construction accepts these transit times; only asking
  // for the range throws.
  for (const double transitTime : {3e9, -3e9, kNaN, kInfinity}) {
    const auto transformator = make(ramp, transitTime, kProportional);
    EXPECT_THAT([&] { transformator->getScanNumRange(); },
                ThrowsMessage<std::invalid_argument>(StrEq("Scan number range does not fit into 32-bit integers.")))
        << transitTime;
  }
}

TEST(MobilityTransformator, RejectsInvalidCoefficients) {
  // The slope at v is c1 / (c0 * v + c1)^2, and the curve has a pole where c0 * v + c1 is zero.
  // For c0 = -1 and c1 = 100 that is v = 100, so a vmax of exactly 100 is already refused.
  const struct {
    std::vector<double> coefficients;
    const char* message;
  } cases[] = {
      {{kNaN, 100, 50, 200}, "Coefficients must be finite numbers."},
      {{0, kNaN, 50, 200}, "Coefficients must be finite numbers."},
      {{0, 100, 50, kInfinity}, "Coefficients must be finite numbers."},
      {{-kInfinity, 100, 50, 200}, "Coefficients must be finite numbers."},
      {{0, 0, 50, 200}, "c1, vmin and vmax must be strictly positive."},
      {{0, 100, -1, 200}, "c1, vmin and vmax must be strictly positive."},
      {{0, 100, 0, 200}, "c1, vmin and vmax must be strictly positive."},
      {{0, 100, 50, 0}, "c1, vmin and vmax must be strictly positive."},
      {{0, 100, 50, 50}, "vmax must be larger than vmin."},
      {{0, 100, 200, 50}, "vmax must be larger than vmin."},
      {{-1, 100, 10, 100}, "vmax is too large."},  // the pole -c1 / c0 at 100
      {{-1, 100, 10, 150}, "vmax is too large."},
      // (50 * 0 + 1e200)^2 overflows, so both slopes come out as zero.
      {{0, 1e200, 50, 200}, "Slopes at vmin and vmax must be strictly positive."},
      // Slopes 1e-200 and 2.5e-201: their product underflows to zero.
      {{1e100, 1, 1, 2}, "slopes must be non-zero and have same sign."},
  };
  for (const auto& c : cases) {
    EXPECT_THAT([&] { make(kPositiveRamp, 0, c.coefficients); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
    // The setter applies the same checks as construction.
    const auto transformator = make(kPositiveRamp, 0, kProportional);
    EXPECT_THAT([&] { transformator->setCoefficients(c.coefficients); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
    // A refused set must change nothing, so validation has to finish before any member is
    // assigned. Both the stored coefficients and a conversion are checked, since values derived
    // from the coefficients could change on their own.
    EXPECT_EQ(transformator->getCoefficients(), kProportional);
    EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(150), 1.5);
  }
}

TEST(MobilityTransformator, TakesExactlyFourCoefficients) {
  // The setter takes a vector of any length, so the count can only be checked at run time.
  const auto transformator = make(kPositiveRamp, 0, kProportional);
  for (const std::vector<double>& coefficients : {std::vector<double>{0, 100, 50}, {0, 100, 50, 200, 300}, {}})
    EXPECT_THAT([&] { transformator->setCoefficients(coefficients); },
                ThrowsMessage<std::invalid_argument>(StrEq("Only polynomials of degree 1 supported currently.")));
  EXPECT_EQ(transformator->getCoefficients(), kProportional);
}

TEST(MobilityTransformator, AcceptsAPoleJustBeyondVmax) {
  // The pole lies at 100, one volt above vmax.
  const auto transformator = make(kPositiveRamp, 0, {-1, 100, 10, 99});
  // 1 / (100 / 50 - 1)
  EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(50), 1.0);
}

TEST(MobilityTransformator, SettersReplaceTheirPartOnly) {
  const auto transformator = make(kPositiveRamp, 0, kProportional);
  EXPECT_EQ(transformator->getStrategy(), kLinearVoltageRampBasedStrategy);
  EXPECT_EQ(transformator->getDegree(), 1);

  // Doubling c1 halves 1/K0: 100 / 200 = 0.5.
  transformator->setCoefficients({0, 200, 50, 200});
  EXPECT_EQ(transformator->getCoefficients(), (std::vector<double>{0, 200, 50, 200}));
  EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(100), 0.5);

  // The coefficients set above stay in force, so -100 V on the negative ramp gives 100 / 200 =
  // 0.5. Scan 60 is 60 - 210 = -150 V.
  transformator->setVoltageRamp(kNegativeRamp);
  EXPECT_EQ(transformator->getVoltageRamp().ndelay(), 10);
  EXPECT_DOUBLE_EQ(transformator->voltageToOneOverK0(-100), 0.5);
  EXPECT_DOUBLE_EQ(transformator->oneOverK0ToVoltage(0.5), -100);
  EXPECT_DOUBLE_EQ(transformator->scanNumToVoltage(60), -150);

  // A negative transit time moves scans the other way: 56 + 4 = 60 gives the same -150 V as
  // before, and the range 10 to 110 becomes 6 to 106.
  transformator->setTransitTime(-4);
  EXPECT_EQ(transformator->getTransitTime(), -4);
  EXPECT_DOUBLE_EQ(transformator->scanNumToVoltage(56), -150);
  EXPECT_EQ(transformator->getScanNumRange(), std::make_pair(6, 106));
}

TEST(MobilityTransformator, PrintsTransitTimeRampAndCoefficients) {
  const CommaDecimalLocale hostLocale;
  const auto transformator = make(kPositiveRamp, 2.5, {0.123456789, 1234567, 50, 200});
  // Numbers have six significant digits and a decimal point: 0.123456789 is printed as 0.123457
  // and 1234567 as 1.23457e+06.
  EXPECT_EQ(transformator->toString(),
            "[ ILinearVoltageRampBasedTransformator: transit time = 2.5 TOF scans\n"
            "  [ LinearVoltageRamp: ndelay = 0, ncycles = 100, voltage = 200 ... 100 (pol=+) ]\n"
            "  [ coeffs = 0.123457, 1.23457e+06, 50, 200 ] ]");
}

TEST(MobilityTransformator, ClonesConvertAlikeAndStandAlone) {
  const auto original = make(kNegativeRamp, 1.5, {0.5, 100, 50, 400});
  const std::unique_ptr<ITransformator> copy = clone(*original);
  EXPECT_EQ(copy->toString(), original->toString());
  // The scans run from before the ramp to beyond its end. Exact equality is intended, because the
  // copy computes from the same values.
  for (const double scan : {-20.0, 10.0, 47.25, 110.0, 200.0})
    EXPECT_EQ(copy->scanNumToOneOverK0(scan), original->scanNumToOneOverK0(scan)) << scan;

  // Changing the copy must not reach the original, so the two may not share mutable state.
  asLinearVoltageRampBased(*copy).setCoefficients(kProportional);
  EXPECT_EQ(original->getCoefficients(), (std::vector<double>{0.5, 100, 50, 400}));
}

TEST(MobilityTransformator, ClonesOnlyTheLinearVoltageRampModel) {
  NiceMock<MockTransformator> other;
  // clone chooses the model by its strategy number and has none for 3.
  ON_CALL(other, getStrategy()).WillByDefault(Return(3));
  EXPECT_THAT([&] { clone(other); },
              ThrowsMessage<std::runtime_error>(StrEq("cloning not implemented for strategy 3")));

  // This object reports the supported strategy but lacks the matching interface, so clone has to
  // check the type as well as the number.
  NiceMock<MockTransformator> impostor;
  ON_CALL(impostor, getStrategy()).WillByDefault(Return(kLinearVoltageRampBasedStrategy));
  EXPECT_THAT([&] { clone(impostor); }, ThrowsMessage<std::invalid_argument>(StrEq(
                                            "Transformator does not implement ILinearVoltageRampBasedTransformator.")));
}

}  // namespace
