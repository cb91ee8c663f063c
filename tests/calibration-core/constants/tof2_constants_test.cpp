/*
 * Checks the five-coefficient TOF2 constants: their printed and serialized text, the terms derived
 * from the coefficients, equality and reading back. Coefficients are stored as given, and the
 * linear terms are computed from c1 on request, so a setter for a term writes back to c1.
 */
#include "calibration-core/constants/tof2_constants.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calibration-core/constants/tof_constants.h"

namespace ovra::calibration::Constants {
namespace {

using Tof2 = CalibrationConstantsFunctionalTOF2;

TEST(Tof2Constants, PrintsAndSerializesAFreshObject) {
  Tof2 constants(0.5, 2, 0, 0, 0);
  EXPECT_EQ(constants.GetTransformatorStrategy(), 12);
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalTOF2[ c0 = 0.5, c1 = 2, c2 = 0, c3 = 0, c4 = 0, calibMode = -1] \n");
  std::string text = "#";
  constants.Serialize(text);
  // Serialize appends, so the text already in the string stays in front.
  EXPECT_EQ(text, "#0.5 2 0 0 0 -1 ");
}

TEST(Tof2Constants, PrintsFifteenDigits) {
  Tof2 constants(0.1, 1, 0, 0, 0);
  EXPECT_EQ(constants.ToString().substr(0, 47), "\tCalibrationConstantsFunctionalTOF2[ c0 = 0.1, ");
  Tof2 precise(1.0 / 3, 1, 0, 0, 0);
  EXPECT_NE(precise.ToString().find("c0 = 0.333333333333333,"), std::string::npos);
}

TEST(Tof2Constants, ViewsReadTheSameFields) {
  Tof2 constants(1, 0.5, 3, 4, 5);
  EXPECT_EQ(constants.GetConstantTerm(), 1);
  // The linear term is 1e12 / c1 = 1e12 / 0.5. The squared one is 1e12 / (c1 * c1) = 1e12 / 0.25,
  // which is not the square of the linear term.
  EXPECT_EQ(constants.GetLinearTerm(), 2e12);
  EXPECT_EQ(constants.GetSquaredLinearTerm(), 4e12);
  EXPECT_EQ(constants.GetQuadraticTerm(), 3);
  EXPECT_EQ(constants.GetCubicCoefficient(), 4);
  EXPECT_EQ(constants.GetMassShift(), 5);
  constants.SetLinearTerm(4e12);
  EXPECT_EQ(constants.GetC1(), 0.25);

  Tof2 zero(0, 0, 0, 0, 0);
  // A c1 of zero does not throw; the division yields infinity.
  EXPECT_EQ(zero.GetLinearTerm(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(zero.GetSquaredLinearTerm(), std::numeric_limits<double>::infinity());
}

TEST(Tof2Constants, Equality) {
  const double next = std::nextafter(1.0, 2.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Tof2 a(1, 1, 1, 1, 1);
  EXPECT_TRUE(a.Equals(std::make_shared<Tof2>(next, 1, 1, 1, next)));
  // The tolerance covers the neighbouring double but not 1 + 1e-15, which lies five representable
  // steps above 1.
  EXPECT_FALSE(a.Equals(std::make_shared<Tof2>(1, 1, 1, 1, 1 + 1e-15)));
  EXPECT_FALSE(a.Equals(std::make_shared<Tof2>(1, 1, 1, nan, 1)));
  EXPECT_FALSE(a.Equals(std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 1, 1)));
  auto otherMode = std::make_shared<Tof2>(1, 1, 1, 1, 1);
  otherMode->SetCalibMode(0);
  EXPECT_FALSE(a.Equals(otherMode));
}

TEST(Tof2Constants, DeserializeReturnsTheRemarkOfTheFirstLine) {
  Tof2 constants(0, 0, 0, 0, 0);
  // Reading stops at the line break: the rest keeps its leading space, and the second line is
  // dropped.
  EXPECT_EQ(constants.Deserialize("1 2 3 4 5 7 a remark\nsecond line"), " a remark");
  EXPECT_EQ(constants.GetC0(), 1);
  EXPECT_EQ(constants.GetC1(), 2);
  EXPECT_EQ(constants.GetC2(), 3);
  EXPECT_EQ(constants.GetC3(), 4);
  EXPECT_EQ(constants.GetMassShift(), 5);
  EXPECT_EQ(constants.GetCalibMode(), 7);
}

TEST(Tof2Constants, TextRoundTripKeepsEveryBit) {
  Tof2 original(0.1, 1.0 / 3, -2e-7, 1e300, std::nextafter(5.0, 6.0));
  original.SetCalibMode(3);
  std::string text;
  original.Serialize(text);
  Tof2 copy(0, 0, 0, 0, 0);
  // The remaining space is the separator Serialize writes after the last value.
  EXPECT_EQ(copy.Deserialize(text), " ");
  EXPECT_EQ(copy.GetC0(), original.GetC0());
  EXPECT_EQ(copy.GetC1(), original.GetC1());
  EXPECT_EQ(copy.GetC2(), original.GetC2());
  EXPECT_EQ(copy.GetC3(), original.GetC3());
  EXPECT_EQ(copy.GetMassShift(), original.GetMassShift());
  EXPECT_EQ(copy.GetCalibMode(), 3);
}

}  // namespace
}  // namespace ovra::calibration::Constants
