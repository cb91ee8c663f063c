/*
 * Checks how flight-time calibration constants are adapted from the temperatures of a reference to
 * those of a spectrum. The differences reference minus spectrum, times their factors in ppm per
 * degree, add up to a stretch q = 1 + sum / 1e6, and the coefficients are divided by it. One group
 * of tests works on bare constants, another on whole transformators, where new physical constants
 * may be supplied too. The last group attaches temperature information to a model without
 * compensating it, which prepares the model to act as a reference later.
 */
#include "calibration-core/transformation/factories/temperature_compensation.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/serialization/constants_holder.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/model_fixtures.h"

namespace ovra::calibration {
namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Temperatures = std::vector<double>;

// 25 -> 27 degrees at 10 ppm per degree: the flight times shrink by 20 ppm.
constexpr double kQ = 0.99998;

// Reference constants that already carry temperature information. The last argument, the
// compensation mode, stays 1 even when a test passes several temperatures.
std::shared_ptr<ICalibrationConstantsFunctional> compensatedTof1(double c2, const Temperatures& temperatures,
                                                                 const Temperatures& factors) {
  return Constants::makeFunctionalTOF1TemperatureCompensationConstants(0.1, test_support::kExactC1, c2, temperatures,
                                                                       factors, 1);
}

// Casting to a reference throws std::bad_cast if the information is absent, so a test fails there
// instead of reading through a null pointer. The result refers into the argument, which must
// outlive it.
const ICalibrationConstantsFunctionalTemperatureCompensation& info(const ICalibrationConstantsFunctional& constants) {
  return dynamic_cast<const ICalibrationConstantsFunctionalTemperatureCompensation&>(constants);
}

TEST(TemperatureCompensation, DividesTheTof1TermsByTheStretch) {
  const auto reference = Constants::makeSharedFunctionalTOF1Constants(0.1, 5e5, 1e-4);
  // Here q = 1 + (25 - 27) * 10 / 1e6 = 0.99998. The linear term is 1e12 / c1, so dividing it by q
  // multiplies c1 by q: 500000 becomes 499990. c0 is left alone.
  const auto compensated = performTemperatureCompensation(*reference, {25.0}, {10.0}, {27.0});
  const auto& tof1 = dynamic_cast<const ICalibrationConstantsFunctionalTOF1&>(*compensated);
  EXPECT_EQ(tof1.GetC0(), 0.1);
  EXPECT_DOUBLE_EQ(tof1.GetC2(), 1e-4 / kQ);
  EXPECT_NEAR(tof1.GetC1(), 5e5 * kQ, 1e-6);
  EXPECT_EQ(compensated->GetTransformatorStrategy(), TransformatorStrategy::TOFTemperatureCompensated);
  // The result records the spectrum's temperature, 27, not the reference's 25, because its
  // coefficients now hold for 27 degrees.
  EXPECT_EQ(info(*compensated).GetTemperatures(), Temperatures{27.0});
  EXPECT_EQ(info(*compensated).GetCorrectionFactors(), Temperatures{10.0});
  EXPECT_EQ(info(*compensated).GetCompensationMode(), 1);
}

// c1 goes through the linear term, 1e12 / c1, which is divided by q and turned back; for this c1
// that differs in the last bit from q * c1.
TEST(TemperatureCompensation, NewC1ComesFromTheDividedLinearTerm) {
  const double c1 = 123456.789;
  // Written with the division first and the 1 added last, since the comparison below is exact and
  // another order could round differently.
  const double q = -20.0 / 1000000 + 1;
  const auto reference = Constants::makeSharedFunctionalTOF1Constants(0.1, c1, 0.0);
  const auto compensated = performTemperatureCompensation(*reference, {25.0}, {10.0}, {27.0});
  const double expected = 1e12 / ((1e12 / c1) / q);
  // Guards the test itself: if both formulas gave the same double, the next check could not tell
  // which one was used.
  ASSERT_NE(expected, q * c1);
  EXPECT_EQ(dynamic_cast<const ICalibrationConstantsFunctionalTOF1&>(*compensated).GetC1(), expected);
}

TEST(TemperatureCompensation, DividesTheTof2TermsButKeepsTheShift) {
  // (25 - 27) * 10 + (30 - 28) * -5 = -30 ppm; two temperatures give mode 3.
  const double q = 0.99997;
  const auto reference = Constants::makeSharedFunctionalTOF2Constants(0.1, 5e5, 1e-4, 2e-6, 0.5);
  // Two factors of opposite sign: c1 falls from 500000 to 499985, while c2 and c3 grow slightly.
  // The mass shift of 0.5 is not scaled.
  const auto compensated = performTemperatureCompensation(*reference, {25.0, 30.0}, {10.0, -5.0}, {27.0, 28.0});
  const auto& tof2 = dynamic_cast<const ICalibrationConstantsFunctionalTOF2&>(*compensated);
  EXPECT_EQ(tof2.GetC0(), 0.1);
  EXPECT_NEAR(tof2.GetC1(), 5e5 * q, 1e-6);
  EXPECT_DOUBLE_EQ(tof2.GetC2(), 1e-4 / q);
  EXPECT_DOUBLE_EQ(tof2.GetC3(), 2e-6 / q);
  EXPECT_EQ(tof2.GetMassShift(), 0.5);
  EXPECT_EQ(compensated->GetTransformatorStrategy(), TransformatorStrategy::TOF2TemperatureCompensated);
  EXPECT_EQ(info(*compensated).GetTemperatures(), (Temperatures{27.0, 28.0}));
  EXPECT_EQ(info(*compensated).GetCompensationMode(), 3);
}

TEST(TemperatureCompensation, ReferenceTemperaturesLeaveTheCoefficients) {
  const auto reference = compensatedTof1(1e-4, {25.0, 30.0, 35.0}, {10.0, 20.0, 30.0});
  // This form takes the reference temperatures and the factors from the constants themselves.
  // Spectrum and reference agree, so the sum is 0 and q is 1.
  const auto compensated = performTemperatureCompensation(*reference, {25.0, 30.0, 35.0});
  const auto& tof1 = dynamic_cast<const ICalibrationConstantsFunctionalTOF1&>(*compensated);
  EXPECT_EQ(tof1.GetC0(), 0.1);
  EXPECT_EQ(tof1.GetC2(), 1e-4);
  // c1 goes through 1e12 / c1 and back, so it is compared with a small tolerance, unlike c0 and
  // c2.
  EXPECT_DOUBLE_EQ(tof1.GetC1(), test_support::kExactC1);
  // The reference was built with mode 1, so the mode of the result is not copied from it; three
  // temperatures give 3.
  EXPECT_EQ(info(*compensated).GetCompensationMode(), 3);
}

TEST(TemperatureCompensation, RejectsMismatchedOrMissingTemperatures) {
  const auto tof1 = Constants::makeSharedFunctionalTOF1Constants(0.1, 5e5, 0.0);
  const test_support::FtmsModeConstants ftms(0);
  // The rows also fix the order of the checks. Three empty lists agree in length and so get past
  // both count checks to the test for no temperatures. The FTMS row has empty lists as well but
  // reports its strategy, so the strategy is looked at before that test.
  const struct {
    const ICalibrationConstantsFunctional* constants;
    Temperatures reference, factors, spectrum;
    const char* message;
  } cases[] = {
      {tof1.get(),
       {25.0},
       {},
       {25.0},
       "Number of reference temperatures (1) must match number of compensation factors (0)."},
      {tof1.get(),
       {25.0},
       {1.0},
       {},
       "Number of reference temperatures (1) must match number of spectrum temperatures (0)."},
      {tof1.get(), {}, {}, {}, "Number of temperatures must be > 0."},
      {&ftms, {}, {}, {}, "Unexpected strategy ID 3."},
  };
  for (const auto& c : cases)
    EXPECT_THAT([&] { performTemperatureCompensation(*c.constants, c.reference, c.factors, c.spectrum); },
                ThrowsMessage<std::runtime_error>(StrEq(c.message)));
}

TEST(TemperatureCompensation, RejectsConstantsWithoutTheirFamilyOrInformation) {
  // Constants that claim the second family but are of the first fail the view of either function.
  const auto mislabelled =
      std::make_shared<test_support::RelabelledTof1Constants>(TransformatorStrategy::TOF2, 0.1, 5e5, 0.0);
  // The reported strategy selects the TOF2 branch, and the cast to the TOF2 interface then fails
  // because the object is of the first family.
  EXPECT_THROW(performTemperatureCompensation(*mislabelled, {25.0}, {1.0}, {25.0}), std::bad_cast);
  // The view follows the count checks and comes before the test for no temperatures at all.
  EXPECT_THAT([&] { performTemperatureCompensation(*mislabelled, {25.0}, {}, {25.0}); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Number of reference temperatures (1) must match number of compensation factors (0).")));
  // With no temperatures the counts agree, so the cast is reached and fails before the complaint
  // about zero temperatures.
  EXPECT_THROW(performTemperatureCompensation(*mislabelled, {}, {}, {}), std::bad_cast);
  // The holder hands the same constants to the other function, which trusts the reported strategy
  // in the same way.
  const test_support::ConstantsHolder holder(mislabelled, test_support::tofGrid(), nullptr);
  EXPECT_THROW(addTemperatureCompensationInfo(holder, {{25.0}, {1.0}, 1}, false), std::bad_cast);
  const auto plain = Constants::makeSharedFunctionalTOF1Constants(0.1, 5e5, 0.0);
  // Plain TOF1 constants store no reference temperatures or factors, so the short form has nothing
  // to compare the spectrum with.
  EXPECT_THAT([&] { performTemperatureCompensation(*plain, {25.0}); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("Reference functional constants must have temperature-compensation info.")));
}

TEST(TemperatureCompensation, CompensatesATransformatorOnNewPhysicalConstants) {
  auto like = createTransformator(compensatedTof1(0.0, {25.0}, {10.0}), test_support::tofGrid());
  // Offset and measurement mode are both set so that the checks below can show the difference: the
  // offset is carried over to the result, the mode information is not.
  like->SetIndexOffset(3.0);
  like->SetMeasurementModeInfo(makeMeasurementModeInfo(2, 0, 0, 0));
  // Time delay 1000, time base 0.5: index 18000 - 3 with the offset 3 is flight time 10000, c0 + 9999.9.
  const auto grid = test_support::tofGrid(1000.0, 0.5);
  const auto compensated = performTemperatureCompensation(*like, {27.0}, grid.get());
  EXPECT_EQ(compensated->GetTransformatorStrategy(), TransformatorStrategy::TOFTemperatureCompensated);
  EXPECT_EQ(compensated->GetIndexOffset(), 3.0);
  EXPECT_EQ(compensated->GetMeasurementModeInfo(), nullptr);
  // Mass is the squared time after c0 divided by the linear term. That term is 1e6 / 0.99998 after
  // compensation, which makes the mass about 99.996.
  EXPECT_NEAR(compensated->DIndexToMass(18000.0 - 3.0), 9999.9 * 9999.9 / (1e6 / kQ), 1e-9);
  // A null grid means the reference's own physical constants are used, with delay 0 and time base
  // 1. At 25 degrees nothing is stretched, so time 10000.1 less c0 = 0.1 is 10000, and its square
  // over 1e6 is mass 100.
  const auto sameGrid = performTemperatureCompensation(*like, {25.0}, nullptr);
  EXPECT_NEAR(sameGrid->DIndexToMass(10000.1 - 3.0), 100.0, 1e-9);
}

TEST(TemperatureCompensation, TransformatorsNeedFunctionalConstants) {
  const test_support::ConstantsHolder empty(nullptr, test_support::tofGrid(), nullptr);
  // Both functions refuse missing functional constants, but with different exception types:
  // std::runtime_error here and std::invalid_argument below. Callers that catch one of them depend
  // on this.
  EXPECT_THAT([&] { performTemperatureCompensation(empty, {25.0}, nullptr); },
              ThrowsMessage<std::runtime_error>(StrEq("Reference transformator needs non-null functional constants")));
  EXPECT_THAT(
      [&] {
        addTemperatureCompensationInfo(empty, {{25.0}, {1.0}, 1}, false);
      },
      ThrowsMessage<std::invalid_argument>(StrEq("need non-null functional constants")));
}

TEST(TemperatureCompensationInfo, AddsInformationToBothFamilies) {
  // Mode 3 goes with two temperatures, as in the compensation tests.
  const TemperatureCompensationInfo added{{25.0, 30.0}, {10.0, 20.0}, 3};
  const auto tof1 =
      createTransformator(Constants::makeSharedFunctionalTOF1Constants(0.1, 5e5, 1e-4), test_support::tofGrid());
  const auto tof2 = createTransformator(Constants::makeSharedFunctionalTOF2Constants(0.1, 5e5, 1e-4, 2e-6, 0.5),
                                        test_support::tofGrid());
  // Adding information changes the reported strategy and stores the three values. No spectrum
  // temperature is involved, so the coefficients must come through unchanged, as the exact
  // comparisons below demand.
  const auto withInfo1 = addTemperatureCompensationInfo(*tof1, added, false);
  const auto withInfo2 = addTemperatureCompensationInfo(*tof2, added, false);
  EXPECT_EQ(withInfo1->GetTransformatorStrategy(), TransformatorStrategy::TOFTemperatureCompensated);
  EXPECT_EQ(withInfo2->GetTransformatorStrategy(), TransformatorStrategy::TOF2TemperatureCompensated);
  for (const auto* transformator : {withInfo1.get(), withInfo2.get()}) {
    const auto constants = transformator->GetFunctionalConstants();
    EXPECT_EQ(info(*constants).GetTemperatures(), added.temperatures);
    EXPECT_EQ(info(*constants).GetCorrectionFactors(), added.correctionFactors);
    EXPECT_EQ(info(*constants).GetCompensationMode(), 3);
  }
  // The pointer is kept in a variable so that the constants stay alive while the reference taken
  // from them is in use.
  const auto constants1 = withInfo1->GetFunctionalConstants();
  const auto& c1 = dynamic_cast<const ICalibrationConstantsFunctionalTOF1&>(*constants1);
  EXPECT_EQ(c1.GetC0(), 0.1);
  EXPECT_EQ(c1.GetC1(), 5e5);
  EXPECT_EQ(c1.GetC2(), 1e-4);
  const auto constants2 = withInfo2->GetFunctionalConstants();
  const auto& c2 = dynamic_cast<const ICalibrationConstantsFunctionalTOF2&>(*constants2);
  // c3 and the mass shift exist in the second family alone, so they show that its extra terms
  // survive the rebuild.
  EXPECT_EQ(c2.GetC3(), 2e-6);
  EXPECT_EQ(c2.GetMassShift(), 0.5);
}

TEST(TemperatureCompensationInfo, ReplacesExistingInformationOnlyWhenAsked) {
  const auto compensated = createTransformator(compensatedTof1(1e-4, {25.0}, {10.0}), test_support::tofGrid());
  EXPECT_THAT(
      [&] {
        // With the flag false, existing information is protected by an exception, so a caller has
        // to ask for the overwrite.
        addTemperatureCompensationInfo(*compensated, {{30.0}, {5.0}, 1}, false);
      },
      ThrowsMessage<std::runtime_error>(StrEq("Already contains temp-comp info.")));
  // With the flag true, both temperatures and factors are replaced; the old 25 and 10 are not
  // merged with the new values.
  const auto replaced = addTemperatureCompensationInfo(*compensated, {{30.0}, {5.0}, 1}, true);
  EXPECT_EQ(info(*replaced->GetFunctionalConstants()).GetTemperatures(), Temperatures{30.0});
  EXPECT_EQ(info(*replaced->GetFunctionalConstants()).GetCorrectionFactors(), Temperatures{5.0});
}

TEST(TemperatureCompensationInfo, RejectsModelsOutsideTheTofFamilies) {
  // The constants are of the first family but report strategy 5. The factory accepts them, so the
  // refusal below comes from the function under test, which decides by the reported strategy and
  // not by the class.
  const auto relabelled = createTransformator(std::make_shared<test_support::RelabelledTof1Constants>(5, 0.1, 5e5, 0.0),
                                              test_support::tofGrid());
  EXPECT_THAT(
      [&] {
        addTemperatureCompensationInfo(*relabelled, {{25.0}, {1.0}, 1}, false);
      },
      ThrowsMessage<std::runtime_error>(
          StrEq("Cannot add temperature-compensation info to a transformator of strategy 5.")));
}

TEST(MeasurementModeInfoMaker, KeepsTheFourValues) {
  // The order is acquisition mode, polarity, scan mode, MSMS level. Acquisition mode 2 is the one
  // described as "TOF reflector", so the text check also confirms that the first argument reached
  // the right field.
  const auto modeInfo = makeMeasurementModeInfo(2, 1, 0, 0);
  EXPECT_EQ(modeInfo->GetAcquisitionMode(), 2);
  EXPECT_EQ(modeInfo->GetPolarity(), 1);
  EXPECT_EQ(modeInfo->GetScanMode(), 0);
  EXPECT_EQ(modeInfo->GetMSMSLevel(), 0);
  EXPECT_THAT(modeInfo->ToString(), HasSubstr("TOF reflector"));
}

}  // namespace
}  // namespace ovra::calibration
