/*
 * Checks which concrete transformator the factory functions build for given constants, and which
 * exception and text they raise when the constants do not fit. modelName turns the result's
 * dynamic type into a readable label, so tables of coefficients can be compared with expected
 * models. The general entry point first matches functional and physical constants to one family,
 * while the family entries can be called directly and check less. Messages are compared in full,
 * so a changed wording fails these tests. The last tests build models and the ZUV decorator from
 * plain numbers.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/model_fixtures.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_linear.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_quadratic.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationTransformatorTOF2Cubic;
using Transformation::CalibrationTransformatorTOF2Linear;
using Transformation::CalibrationTransformatorTOF2Quadratic;
using Transformation::CalibrationTransformatorTOFLinear;
using Transformation::CalibrationTransformatorTOFQuadratic;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tries the known classes in turn. dynamic_cast also matches derived classes, so a class derived
// from one listed here would have to be tested before its base. The typeid fallback makes a failed
// comparison show what was really built.
std::string modelName(const ICalibrationTransformator& transformator) {
  if (dynamic_cast<const CalibrationTransformatorTOFLinear*>(&transformator)) return "TOF linear";
  if (dynamic_cast<const CalibrationTransformatorTOFQuadratic*>(&transformator)) return "TOF quadratic";
  if (dynamic_cast<const CalibrationTransformatorTOF2Linear*>(&transformator)) return "TOF2 linear";
  if (dynamic_cast<const CalibrationTransformatorTOF2Quadratic*>(&transformator)) return "TOF2 quadratic";
  if (dynamic_cast<const CalibrationTransformatorTOF2Cubic*>(&transformator)) return "TOF2 cubic";
  return typeid(transformator).name();
}

// The choice uses exact comparison with zero, without a tolerance: c3 or c4 other than 0 selects
// the cubic model, otherwise c2 decides between quadratic and linear. -0.0 equals 0 and counts as
// absent, while NaN differs from 0 and counts as present.
TEST(TransformatorFactory, ChoosesTheTof2ModelFromTheZeroCoefficients) {
  const struct {
    double c2, c3, c4;
    // A mass shift alone, c4 = 0.5, already leads to the cubic model, although the TOF2 linear
    // model can take a shift as well.
    const char* model;
  } cases[] = {
      {0.0, 0.0, 0.0, "TOF2 linear"},  {2e-3, 0.0, 0.0, "TOF2 quadratic"}, {0.0, 0.0, 0.5, "TOF2 cubic"},
      {0.0, 0.0, -0.0, "TOF2 linear"}, {0.0, 1e-7, 0.0, "TOF2 cubic"},     {kNaN, 0.0, 0.0, "TOF2 quadratic"},
      {2e-3, 0.0, kNaN, "TOF2 cubic"},
  };
  for (const auto& c : cases) {
    const auto transformator = createTransformator(
        Constants::makeSharedFunctionalTOF2Constants(100.0, 5e5, c.c2, c.c3, c.c4), test_support::tofGrid());
    EXPECT_EQ(modelName(*transformator), c.model) << c.c2 << " " << c.c3 << " " << c.c4;
  }
}

// The same exact test on c2 alone: even 1e-300 makes the model quadratic. The strategy stays the
// same for both classes, so it cannot be used to tell linear from quadratic.
TEST(TransformatorFactory, ChoosesTheTof1ModelFromC2) {
  const struct {
    double c2;
    const char* model;
  } cases[] = {{0.0, "TOF linear"}, {-0.0, "TOF linear"}, {1e-300, "TOF quadratic"}, {kNaN, "TOF quadratic"}};
  for (const auto& c : cases) {
    const auto transformator =
        createTransformator(Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, c.c2), test_support::tofGrid());
    EXPECT_EQ(modelName(*transformator), c.model) << c.c2;
    EXPECT_EQ(transformator->GetTransformatorStrategy(), TransformatorStrategy::TOF);
  }
}

// Compensation does not change how the model is picked: c2 = 1e-3 gives a quadratic model and all
// zeros a linear one. It shows up in the strategy instead, so class and strategy have to be
// checked separately.
TEST(TransformatorFactory, TemperatureCompensatedConstantsTakeTheirFamilyModels) {
  std::shared_ptr<ICalibrationConstantsFunctional> tof1 =
      Constants::makeFunctionalTOF1TemperatureCompensationConstants(0.0, 5e5, 1e-3, {25.0}, {10.0}, 1);
  std::shared_ptr<ICalibrationConstantsFunctional> tof2 =
      Constants::makeFunctionalTOF2TemperatureCompensationConstants(0.0, 5e5, 0.0, 0.0, 0.0, {25.0}, {10.0}, 1);
  const auto fromTof1 = createTransformator(tof1, test_support::tofGrid());
  const auto fromTof2 = createTransformator(tof2, test_support::tofGrid());
  EXPECT_EQ(modelName(*fromTof1), "TOF quadratic");
  EXPECT_EQ(fromTof1->GetTransformatorStrategy(), TransformatorStrategy::TOFTemperatureCompensated);
  EXPECT_EQ(modelName(*fromTof2), "TOF2 linear");
  EXPECT_EQ(fromTof2->GetTransformatorStrategy(), TransformatorStrategy::TOF2TemperatureCompensated);
}

TEST(TransformatorFactory, TheModelHoldsClonesOfTheConstants) {
  const auto functional = Constants::makeSharedFunctionalTOF1Constants(0.0, test_support::kExactC1, 0.0);
  const auto transformator = createTransformator(functional, test_support::tofGrid());
  // With c0 = 0 the mass is proportional to c1, so a model that followed this change would answer
  // 200 instead of 100.
  functional->SetC1(2 * test_support::kExactC1);
  EXPECT_EQ(transformator->DIndexToMass(10000.0), 100.0);
  EXPECT_NE(transformator->GetFunctionalConstants().get(), functional.get());
}

// The general entry needs both sets of constants from one family. Missing physical constants count
// as a mismatch, whereas missing functional constants give a message of their own, as there is no
// type to go by.
TEST(TransformatorFactory, RejectsConstantsOfNoFamilyOrOfTwoFamilies) {
  const auto otherPhysical = std::make_shared<test_support::OtherPhysicalConstants>();
  const auto ftms = std::make_shared<test_support::FtmsModeConstants>(0);
  const auto tof1 = Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, 0.0);
  const auto tof2 = Constants::makeSharedFunctionalTOF2Constants(0.0, 5e5, 0.0, 0.0, 0.0);
  const char* typesDiffer = "createTransformator: invalid calibration constants: types differ";
  const struct {
    std::shared_ptr<ICalibrationConstantsFunctional> functional;
    std::shared_ptr<ICalibrationConstantsPhysical> physical;
    const char* message;
  } cases[] = {
      {ftms, test_support::tofGrid(), typesDiffer},
      {tof1, otherPhysical, typesDiffer},
      {tof2, nullptr, typesDiffer},
      {Constants::makeSharedFunctionalVantrelConstants(0.0, 1.0, 0.0), test_support::tofGrid(), typesDiffer},
      {tof1, Constants::makeSharedPhysicalVantrelConstants(0.0, 1.0), typesDiffer},
      {nullptr, test_support::tofGrid(), "createTransformator: invalid transformator: type unknown"},
  };
  for (const auto& c : cases)
    EXPECT_THAT([&] { createTransformator(c.functional, c.physical); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
}

// Called directly, a family entry tests the type of the functional constants and names the
// interface it expected. The general entry reports such mix-ups with one common text instead.
TEST(TransformatorFactory, FamilyEntriesCheckOnlyTheFunctionalConstants) {
  const auto tof1 = Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, 0.0);
  const auto tof2 = Constants::makeSharedFunctionalTOF2Constants(0.0, 5e5, 0.0, 0.0, 0.0);
  EXPECT_THAT([&] { createTransformatorTof(tof2, test_support::tofGrid()); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("createTransformatorTof: funcConsts is not of type ICalibrationConstantsFunctionalTOF1")));
  EXPECT_THAT([&] { createTransformatorTof2(tof1, test_support::tofGrid()); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("createTransformatorTof2: funcConsts is not of type ICalibrationConstantsFunctionalTOF2")));
  EXPECT_THAT([&] { createTransformatorTrap(tof1, test_support::tofGrid()); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("createTransformatorTrap: funcConsts is not of type ICalibrationConstantsFunctionalVantrel")));
  EXPECT_THAT([&] { createTransformatorIcr(tof1, test_support::tofGrid()); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("createTransformatorIcr: expected ICalibrationConstantsFunctionalFTMS")));
  // The functional constants fit, so the foreign physical ones get past the entry's own check and
  // fail later, in the clone step. The message therefore speaks of a null pointer although the
  // caller passed an object.
  EXPECT_THAT([&] { createTransformatorTof(tof1, std::make_shared<test_support::OtherPhysicalConstants>()); },
              ThrowsMessage<std::invalid_argument>(StrEq("clone expects a non-null pointer")));
}

// Modes outside 0..6 raise a runtime error, whereas the known but unsupported modes 2, 3 and 6
// raise an invalid argument. Callers that catch by type see the two groups differently.
TEST(TransformatorFactory, RejectsUnsupportedFtmsModes) {
  const struct {
    int mode;
    const char* message;
    bool runtime;
  } cases[] = {
      {7, "createTransformatorIcr: unknown ftms mode. Expected 0..6, but CalibMode = 7", true},
      {-1, "createTransformatorIcr: unknown ftms mode. Expected 0..6, but CalibMode = -1", true},
      {2, "createTransformatorIcr: mode 2 not supported [YV]", false},
      {3, "createTransformatorIcr: mode 3 and 6 not supported [YV]", false},
      {6, "createTransformatorIcr: mode 3 and 6 not supported [YV]", false},
  };
  for (const auto& c : cases) {
    const auto ftms = std::make_shared<test_support::FtmsModeConstants>(c.mode);
    // ThrowsMessage takes the exception type as a template argument, so the table's flag has to
    // pick between two assertions. The null physical constants show that the mode is rejected
    // before they matter.
    if (c.runtime)
      EXPECT_THAT([&] { createTransformatorIcr(ftms, nullptr); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    else
      EXPECT_THAT([&] { createTransformatorIcr(ftms, nullptr); },
                  ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
  }
}

// The cases fit a limit on the size of c2 of one billionth of c1, the limit included: 1.0 passes
// against 1e9 and -1.0000001 does not. The sign of c1 counts, so -5 fails even with c2 = 0, and
// NaN in either place gives false.
TEST(TransformatorFactory, IonTrapCalibrationsAreLinearWhileC2IsTinyAgainstC1) {
  const struct {
    double c1, c2;
    bool linear;
  } cases[] = {
      {1e9, 1.0, true}, {1e9, -1.0000001, false}, {-5.0, 0.0, false},
      {3.0, 0.0, true}, {kNaN, 0.0, false},       {1.0, kNaN, false},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::trapCalibrationIsLinear(c.c1, c.c2), c.linear) << c.c1 << " " << c.c2;
}

// Mass grows with the square of the time, so twice the index, 20000 instead of 10000, gives 400
// instead of 100. The constants are chosen so that these results come out exact and need no
// tolerance.
TEST(TransformatorFactory, MakesATofModelFromPlainNumbers) {
  const auto linear = test_support::exactLinearTof();
  EXPECT_EQ(modelName(*linear), "TOF linear");
  EXPECT_EQ(linear->DIndexToMass(20000.0), 400.0);
  EXPECT_EQ(linear->MassToDIndex(100.0), 10000.0);
  // Time delay 1000 and time base 0.5: index 18000 is flight time 10000, mass 100.
  const auto shifted = makeTofTransformator(1000.0, 0.5, 0.0, test_support::kExactC1, 0.0);
  EXPECT_EQ(shifted->DIndexToMass(18000.0), 100.0);
  // Plain numbers follow the same rule as constants objects: a c2 of 1e-4 is enough for the
  // quadratic model.
  EXPECT_EQ(modelName(*makeTofTransformator(0.0, 1.0, 0.0, 5e5, 1e-4)), "TOF quadratic");
}

TEST(TransformatorFactory, MakesTheZuvPolynomialAndDecorator) {
  // The arguments are the coefficients, c0, c2 and then the mass limits. The parent mass is not
  // among them and starts at 0.
  const auto polynomial = makeCalibrationPolynomialZUV({1e-3, 2e-6}, 0.5, 0.25, 100.0, 3000.0);
  EXPECT_EQ(polynomial->GetCoefficients(), (std::vector<double>{1e-3, 2e-6}));
  EXPECT_EQ(polynomial->GetC0(), 0.5);
  EXPECT_EQ(polynomial->GetC2(), 0.25);
  EXPECT_EQ(polynomial->GetMinMass(), 100.0);
  EXPECT_EQ(polynomial->GetMaxMass(), 3000.0);
  EXPECT_EQ(polynomial->GetParentMass(), 0.0);
  std::shared_ptr<ICalibrationTransformator> inner = test_support::exactLinearTof();
  const auto zuv = makeCalibrationTransformatorZUV(inner, polynomial);
  // A cast to a reference throws std::bad_cast if the result is not a ZUV decorator, so the test
  // fails here instead of reading through a null pointer.
  const auto& decorator = dynamic_cast<const ICalibrationTransformatorZUV&>(*zuv);
  EXPECT_TRUE(decorator.GetUseZuv());
  EXPECT_TRUE(decorator.GetPolynomial()->Equals(polynomial));
  // The decorator holds its own copy of the inner model: a different address but equal content.
  // Later changes to the caller's model do not reach it.
  EXPECT_NE(&decorator.GetInternalTransformator(), inner.get());
  EXPECT_TRUE(decorator.GetInternalTransformator().Equals(*inner));
}

}  // namespace
}  // namespace ovra::calibration
