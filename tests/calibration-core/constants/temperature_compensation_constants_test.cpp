/*
 * Checks the TOF1 and TOF2 constants that carry temperature compensation: a mode, a list of
 * temperatures and a list of correction factors on top of the ordinary coefficients. The mode
 * decides whether compensation is enabled, and changing the temperatures can change the mode. The
 * two forms share most behaviour but differ in their equality rules and printed text. Their
 * serialized text ends with derived terms that reading hands back unread.
 */
#include "calibration-core/constants/temperature_compensation_constants.h"

#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/tof_constants.h"

namespace ovra::calibration::Constants {
namespace {

using Tof1Compensated = CalibrationConstantsFunctionalTOF1TemperatureCompensation;
using Tof2Compensated = CalibrationConstantsFunctionalTOF2TemperatureCompensation;

TEST(TemperatureCompensation, ModeRules) {
  Tof1Compensated constants(1, 2, 3, {25}, {1.5}, 3);
  EXPECT_TRUE(constants.IsCompensationEnabled());
  // New correction factors leave mode 3 alone, but new temperatures drop it to 2, which switches
  // compensation off. Code that sets both temperatures and mode must therefore set the mode last.
  constants.SetCorrectionFactors({2});
  EXPECT_EQ(constants.GetCompensationMode(), 3);
  constants.SetTemperatures({20, 30});
  EXPECT_EQ(constants.GetCompensationMode(), 2);
  EXPECT_FALSE(constants.IsCompensationEnabled());
  for (int mode : {0, 2, 4, -1}) {
    constants.SetCompensationMode(mode);
    EXPECT_FALSE(constants.IsCompensationEnabled()) << mode;
  }
  constants.SetCompensationMode(1);
  EXPECT_TRUE(constants.IsCompensationEnabled());
  EXPECT_EQ(constants.GetTransformatorStrategy(), 9);
  EXPECT_EQ(Tof2Compensated(1, 2, 3, 4, 5, {}, {}, 1).GetTransformatorStrategy(), 13);
}

TEST(TemperatureCompensation, Tof1FormForwardsToItsWrappedConstants) {
  Tof1Compensated constants(1, 4, 3, {}, {}, 1);
  EXPECT_EQ(constants.GetCalibMode(), -1);
  // The linear term is derived from c1 as 1e12 / 4.
  EXPECT_EQ(constants.GetLinearTerm(), 2.5e11);
  constants.SetCalibMode(6);
  EXPECT_EQ(constants.GetCalibMode(), 6);
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalTOF1[ c0 = 1, c1 = 4, c2 = 3, calibMode = 6 (corresponding to a1 = "
            "2.5e+11)] \n"
            "\tCalibrationConstantsFunctionalTOF1TemperatureCompensation[ compensation mode = 1, temperatures: (), "
            "correction factors: ()] \n");
}

TEST(TemperatureCompensation, Tof2FormPrintsWithoutCommaBeforeTemperatures) {
  Tof2Compensated constants(1, 2, 3, 4, 5, {20, 25.5}, {1}, 3);
  // The TOF1 text has a comma after the compensation mode and this one has none; the difference is
  // part of the expected output.
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalTOF2[ c0 = 1, c1 = 2, c2 = 3, c3 = 4, c4 = 5, calibMode = -1] \n"
            "\tCalibrationConstantsFunctionalTOF2TemperatureCompensation[ compensation mode = 3 temperatures: (20, "
            "25.5), correction factors: (1)] \n");
}

TEST(TemperatureCompensation, EqualityRulesOfTheTwoForms) {
  Tof1Compensated tof1(1, 2, 3, {25}, {1.5}, 3);
  // The TOF1 form ignores the correction factors, so 1.5 and 9 compare equal, while temperatures
  // and compensation mode must match.
  EXPECT_TRUE(
      tof1.Equals(std::make_shared<Tof1Compensated>(1, 2, 3, std::vector<double>{25}, std::vector<double>{9}, 3)));
  EXPECT_FALSE(
      tof1.Equals(std::make_shared<Tof1Compensated>(1, 2, 3, std::vector<double>{26}, std::vector<double>{1.5}, 3)));
  EXPECT_FALSE(
      tof1.Equals(std::make_shared<Tof1Compensated>(1, 2, 3, std::vector<double>{25}, std::vector<double>{1.5}, 1)));
  // Equality is not symmetric: the compensated form refuses a plain object, yet the plain object
  // accepts the compensated one.
  EXPECT_FALSE(tof1.Equals(std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3)));
  // The plain class looks only through the TOF1 interface.
  EXPECT_TRUE(CalibrationConstantsFunctionalTOF1(1, 2, 3).Equals(std::make_shared<Tof1Compensated>(tof1)));

  Tof2Compensated tof2(1, 2, 3, 4, 5, {25}, {1.5}, 3);
  EXPECT_TRUE(tof2.Equals(std::make_shared<Tof2Compensated>(tof2)));
  // Unlike TOF1, the TOF2 form does compare the correction factors.
  EXPECT_FALSE(tof2.Equals(
      std::make_shared<Tof2Compensated>(1, 2, 3, 4, 5, std::vector<double>{25}, std::vector<double>{9}, 3)));
  EXPECT_FALSE(tof2.Equals(std::make_shared<CalibrationConstantsFunctionalTOF2>(1, 2, 3, 4, 5)));
  EXPECT_TRUE(CalibrationConstantsFunctionalTOF2(1, 2, 3, 4, 5).Equals(std::make_shared<Tof2Compensated>(tof2)));
}

TEST(TemperatureCompensation, CopiesAreDeep) {
  Tof1Compensated original(1, 2, 3, {25}, {1.5}, 3);
  auto copy = cloneAs<ICalibrationConstantsFunctional>(original);
  dynamic_cast<Tof1Compensated&>(*copy).SetC0(7);
  EXPECT_EQ(original.GetC0(), 1);

  // The TOF2 copy passes c1 through the linear term and back.
  const double c1 = 3.0;
  Tof2Compensated tof2(1, c1, 3, 4, 5, {}, {}, 1);
  // The expected value repeats the same two divisions instead of naming 3.0, so any rounding on
  // the way is matched bit for bit.
  EXPECT_EQ(Tof2Compensated(tof2).GetC1(), 1e12 / (1e12 / c1));
}

TEST(TemperatureCompensation, SerializesModeListsTermsAndFlag) {
  Tof1Compensated constants(1, 4, 0, {25}, {1.5}, 3);
  std::string text;
  constants.Serialize(text);
  // After the coefficients come calibration mode -1, compensation mode 3 and three lists, each
  // with a marker and its length; the second holds the temperatures and the third the factors. The
  // tail is constant, linear and quadratic term, then a flag that is 1 here and 0 for mode 2
  // below.
  EXPECT_EQ(text, "1 4 0 -1 3 V1.0VectorDouble 1 0 V1.0VectorDouble 1 25 V1.0VectorDouble 1 1.5 1 250000000000 0 1 ");

  Tof2Compensated empty(0.5, 2, 0, 0, 0, {}, {}, 2);
  std::string tof2Text;
  empty.Serialize(tof2Text);
  EXPECT_EQ(tof2Text,
            "0.5 2 0 0 0 -1 2 V1.0VectorDouble 0 V1.0VectorDouble 0 V1.0VectorDouble 0 0.5 500000000000 0 0 ");
}

TEST(TemperatureCompensation, DeserializeLeavesTheTermsInTheRest) {
  for (bool tof1 : {true, false}) {
    std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation> source =
        tof1 ? makeFunctionalTOF1TemperatureCompensationConstants(1, 4, 0, {25, 26}, {1.5}, 3)
             : makeFunctionalTOF2TemperatureCompensationConstants(1, 4, 0, 2, 3, {25, 26}, {1.5}, 3);
    std::string text;
    dynamic_cast<const ICalibrationSerializationConstants&>(*source).Serialize(text);

    std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation> target =
        tof1 ? makeFunctionalTOF1TemperatureCompensationConstants(0, 0, 0, {}, {}, 0)
             : makeFunctionalTOF2TemperatureCompensationConstants(0, 0, 0, 0, 0, {}, {}, 0);
    const std::string rest = dynamic_cast<ICalibrationDeserializationConstants&>(*target).Deserialize(text);
    // Both forms leave the same tail, because c3 and c4 of TOF2 are not among the terms.
    EXPECT_EQ(rest, " 1 250000000000 0 1 ");
    // Mode 3 has to survive the reading of the temperatures, although SetTemperatures would drop
    // it to 2.
    EXPECT_EQ(target->GetCompensationMode(), 3);
    EXPECT_EQ(target->GetTemperatures(), (std::vector<double>{25, 26}));
    // Checked separately because TOF1 equality would not notice wrong factors.
    EXPECT_EQ(target->GetCorrectionFactors(), (std::vector<double>{1.5}));
    EXPECT_TRUE(target->Equals(std::shared_ptr<ICalibrationConstantsFunctional>(cloneAs(*source))));
  }
}

TEST(TemperatureCompensation, DeserializeFailsOnAMissingList) {
  Tof1Compensated constants(0, 0, 0, {}, {}, 0);
  // The text stops after the first of the three lists. A missing list is an error and is not read
  // as empty.
  EXPECT_THROW(constants.Deserialize("1 4 0 -1 3 V1.0VectorDouble 1 0 "), std::runtime_error);
}

}  // namespace
}  // namespace ovra::calibration::Constants
