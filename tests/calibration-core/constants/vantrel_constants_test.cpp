/*
 * Checks the Vantrel constants: a functional form whose terms are its coefficients taken directly,
 * and a physical form that maps an index to a raw mass. The physical form keeps its start in
 * measurement steps, so dividing by the measurements per raw mass gives the actual raw mass. Both
 * forms are also built through factories and read back from text.
 */
#include "calibration-core/constants/vantrel_constants.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/tof_constants.h"

namespace ovra::calibration::Constants {
namespace {

using Functional = CalibrationConstantsFunctionalVantrel;
using Physical = CalibrationConstantsPhysicalVantrel;

TEST(VantrelConstants, FunctionalPrintsSerializesAndReportsItsTerms) {
  Functional constants(1, 2, 3);
  EXPECT_EQ(constants.GetCalibMode(), -1);
  EXPECT_EQ(constants.GetTransformatorStrategy(), 2);
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalVantrel[ c0 = 1, c1 = 2, c2 = 3, calibMode = -1] \n");
  std::string text = ">";
  constants.Serialize(text);
  // The calibration mode is printed by ToString but left out of this text, which is why reading a
  // text further down cannot change it.
  EXPECT_EQ(text, ">1 2 3 ");
  EXPECT_EQ(constants.GetConstantTerm(), 1);
  EXPECT_EQ(constants.GetLinearTerm(), 2);
  EXPECT_EQ(constants.GetQuadraticTerm(), 3);
  EXPECT_TRUE(constants.IsQuadraticFlagSet());
  // Here the squared linear term is c1 * c1, so a negative c1 of -3 still gives 9.
  EXPECT_EQ(constants.GetSquaredLinearTerm(), 4);
  constants.SetLinearTerm(-3);
  EXPECT_EQ(constants.GetC1(), -3);
  EXPECT_EQ(constants.GetSquaredLinearTerm(), 9);
}

TEST(VantrelConstants, DeserializeKeepsTheMode) {
  Functional constants(0, 0, 0);
  constants.SetCalibMode(7);
  EXPECT_EQ(constants.Deserialize("4 5 6 tail"), " tail");
  EXPECT_EQ(constants.GetC0(), 4);
  EXPECT_EQ(constants.GetC1(), 5);
  EXPECT_EQ(constants.GetC2(), 6);
  EXPECT_EQ(constants.GetCalibMode(), 7);

  Physical physical(0, 0);
  std::string text;
  Physical(0.1, 10).Serialize(text);
  // The begin raw mass comes first in the serialized text, although ToString prints it last.
  EXPECT_EQ(text, "0.100000000000000006 10 ");
  EXPECT_EQ(physical.Deserialize(text), " ");
  EXPECT_EQ(physical.GetBeginRawMass(), 0.1);
  EXPECT_EQ(physical.GetMeasurementsPerRawMass(), 10);
}

TEST(VantrelConstants, FunctionalCoefficientsCompareExactlyPhysicalWithinTolerance) {
  const double next = std::nextafter(2.0, 3.0);
  const auto functional = std::make_shared<Functional>(1, 2, 3);
  EXPECT_TRUE(functional->Equals(std::make_shared<Functional>(1, 2, 3)));
  // One representable step in c1 is enough to make functional constants differ, while the same
  // step passes for the physical form below.
  EXPECT_FALSE(functional->Equals(std::make_shared<Functional>(1, next, 3)));
  EXPECT_FALSE(functional->Equals(std::make_shared<Functional>(std::nan(""), 2, 3)));
  auto otherMode = std::make_shared<Functional>(1, 2, 3);
  otherMode->SetCalibMode(0);
  EXPECT_FALSE(functional->Equals(otherMode));
  EXPECT_FALSE(functional->Equals(std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3)));
  EXPECT_FALSE(functional->Equals(nullptr));

  const auto physical = std::make_shared<Physical>(100, 2);
  EXPECT_TRUE(physical->Equals(std::make_shared<Physical>(100, next)));
  EXPECT_FALSE(physical->Equals(std::make_shared<Physical>(100, 2.001)));
  EXPECT_FALSE(physical->Equals(std::make_shared<CalibrationConstantsPhysicalTOF>(100, 2)));
}

TEST(VantrelConstants, PhysicalMapsIndexToRawMass) {
  Physical constants(100, 10);
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsPhysicalVantrel[ measurements per raw mass = 10, begin raw mass = 100] \n");
  // a0 is the start in raw mass, 100 / 10 = 10, and a1 is the width of one step, 1 / 10.
  EXPECT_EQ(constants.GetA0(), 10);
  EXPECT_EQ(constants.GetA1(), 0.1);
  constants.AssimilateIndexOffset(2);
  // The start is counted in steps, so an offset of 2 is added without scaling.
  EXPECT_EQ(constants.GetBeginRawMass(), 102);

  Physical adapted(100, 8);
  adapted.AdaptRawIndexTransform(12.25, 99);
  // The new start is 12.25 * 8 = 98 steps, and the second argument plays no part in it.
  EXPECT_EQ(adapted.GetBeginRawMass(), 98);
}

TEST(VantrelConstants, AdaptingMovesDownAStepWhereRoundingOvershoots) {
  // 3 * 0.1 rounds up to 0.30000000000000004, whose raw mass (divided by 3) rounds above 0.1: the
  // begin raw mass ends one whole step lower.
  Physical constants(0, 3);
  constants.AdaptRawIndexTransform(0.1, 0);
  // The result is about -0.7 steps, a raw mass of about -0.23, so the grid starts below the
  // requested 0.1 and not just above it.
  EXPECT_EQ(constants.GetBeginRawMass(), 0.30000000000000004 - 1);
}

TEST(VantrelConstants, FactoriesBuildTheFamily) {
  const auto functional = makeSharedFunctionalVantrelConstants(1, 2, 3);
  EXPECT_EQ(functional->GetC2(), 3);
  const auto physical = makeSharedPhysicalVantrelConstants(100, 10);
  EXPECT_EQ(physical->GetMeasurementsPerRawMass(), 10);
  // The cast shows that the factory builds the concrete physical class behind the pointer it
  // returns.
  EXPECT_NE(dynamic_cast<Physical*>(physical.get()), nullptr);
}

}  // namespace
}  // namespace ovra::calibration::Constants
