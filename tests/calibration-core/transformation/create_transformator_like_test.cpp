/*
 * Checks how createTransformatorLike builds a new model from an existing one, where a null
 * argument means that the existing constants stay. A plain TOF model is rebuilt from the combined
 * constants, so its class may change with the coefficients. A TOF/TOF model keeps its polynomials
 * and gets a fresh linear digitizer model, taking new physical constants but no functional ones. A
 * zuv corrector is recreated around the new inner model, while a bounds checker around it is
 * dropped. The rejection tests also fix the order of the checks, which decides the exception a
 * caller sees.
 */
#include "calibration-core/transformation/factories/create_transformator_like.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/factories/temperature_compensation.h"
#include "calibration-core/transformation/gron/calibration_transformator_gron2.h"
#include "calibration-core/transformation/gron_polynomial_fixture.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/model_fixtures.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/tof_fixtures.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationTransformatorGRON2;
using Transformation::CalibrationTransformatorIndexBoundsChecker;
using Transformation::CalibrationTransformatorTOFLinear;
using Transformation::CalibrationTransformatorTOFQuadratic;

TEST(CreateTransformatorLike, WithoutNewConstantsCopiesTheModel) {
  auto like = test_support::exactLinearTof();
  // Offset and mode info are set after construction, apart from the constants, so the test can
  // tell that they are carried over too.
  like->SetIndexOffset(2.5);
  like->SetMeasurementModeInfo(makeMeasurementModeInfo(2, 1, 0, 0));
  const auto copy = createTransformatorLike(*like, nullptr, nullptr);
  EXPECT_NE(dynamic_cast<const CalibrationTransformatorTOFLinear*>(copy.get()), nullptr);
  EXPECT_TRUE(copy->Equals(*like));
  EXPECT_EQ(copy->GetIndexOffset(), 2.5);
  EXPECT_TRUE(copy->GetMeasurementModeInfo()->Equals(*like->GetMeasurementModeInfo()));
  // Index 9997.5 plus the offset 2.5 is 10000, so a lost offset would change the mass.
  EXPECT_EQ(copy->DIndexToMass(9997.5), like->DIndexToMass(9997.5));
}

TEST(CreateTransformatorLike, NewCoefficientsMayChangeTheModel) {
  const auto like = test_support::exactLinearTof();
  // The c2 of 1e-4 is what turns the linear model into a quadratic one.
  const auto quadratic = Constants::makeSharedFunctionalTOF1Constants(0.0, test_support::kExactC1, 1e-4);
  const auto result = createTransformatorLike(*like, quadratic.get(), nullptr);
  EXPECT_NE(dynamic_cast<const CalibrationTransformatorTOFQuadratic*>(result.get()), nullptr);
  EXPECT_EQ(result->GetMeasurementModeInfo(), nullptr);
  const auto grid = test_support::tofGrid(1000.0, 0.5);
  const auto moved = createTransformatorLike(*like, nullptr, grid.get());
  // The flight time is 1000 + 0.5 * 18000 = 10000, which the unchanged coefficients map to mass
  // 100.
  EXPECT_EQ(moved->DIndexToMass(18000.0), 100.0);
}

TEST(CreateTransformatorLike, RejectsConstantsOfAnotherFamily) {
  const auto like = test_support::exactLinearTof();
  const test_support::OtherPhysicalConstants otherPhysical;
  const auto tof2 = Constants::makeSharedFunctionalTOF2Constants(0.0, 5e5, 0.0, 0.0, 0.0);
  EXPECT_THAT([&] { createTransformatorLike(*like, nullptr, &otherPhysical); },
              ThrowsMessage<std::invalid_argument>(StrEq("Physical constants don't have expected type.")));
  EXPECT_THAT([&] { createTransformatorLike(*like, tof2.get(), nullptr); },
              ThrowsMessage<std::invalid_argument>(StrEq("Functional constants don't have expected type.")));
  // The physical constants are checked first.
  EXPECT_THAT([&] { createTransformatorLike(*like, tof2.get(), &otherPhysical); },
              ThrowsMessage<std::invalid_argument>(StrEq("Physical constants don't have expected type.")));
}

TEST(CreateTransformatorLike, RejectsUnsupportedStrategies) {
  // The relabelled constants hold TOF1 coefficients but report strategy 5. createTransformator
  // still builds a model from them, while createTransformatorLike has no branch for that number.
  const auto unknown = createTransformator(std::make_shared<test_support::RelabelledTof1Constants>(5, 0.0, 5e5, 0.0),
                                           test_support::tofGrid());
  EXPECT_THAT(
      [&] { createTransformatorLike(*unknown, nullptr, nullptr); },
      ThrowsMessage<std::runtime_error>(StrEq("createTransformatorLike: unsupported transformator strategy 5.")));
  // Labelled TOFTOF but built from TOF1 constants. Functional constants are refused before the
  // model is viewed as a GRON2 one, so the label is enough to get this message.
  const auto tofTof = createTransformator(
      std::make_shared<test_support::RelabelledTof1Constants>(TransformatorStrategy::TOFTOF, 0.0, 5e5, 0.0),
      test_support::tofGrid());
  const auto functional = Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, 0.0);
  EXPECT_THAT([&] { createTransformatorLike(*tofTof, functional.get(), nullptr); },
              ThrowsMessage<std::logic_error>(
                  StrEq("A GRON2 transformator does not implement the functional-constants interface.")));
}

// Flight time 5 + 2 sqrt(m) + 1 for sqrt(m) in [10, 100], over a digitizer with time delay 30 and
// time base 1 whose index offset is 2: fractional index d is flight time d + 32.
std::shared_ptr<CalibrationTransformatorGRON2> tofTof() {
  // The limits 10 and 100 are in sqrt(m), so the model covers masses from 100 to 10000, and the
  // masses tested below have to lie inside.
  auto set = std::make_shared<testing::PolynomialSet>(testing::polynomial({5, 2}, 10, 100), testing::polynomial({0, 1}),
                                                      testing::polynomial({0, 1}), 1);
  // The inner coefficients 0.5, 2e12 and 1e-3 differ from the 0, 1 and 0 expected of a recreated
  // model, so an inner model that was merely copied would be noticed.
  auto inner =
      std::make_shared<CalibrationTransformatorTOFLinear>(testing::tof1(0.5, 2e12, 1e-3), testing::grid(30, 1));
  auto model = std::make_shared<CalibrationTransformatorGRON2>(std::move(set), std::move(inner));
  model->SetIndexOffset(2.0);
  return model;
}

TEST(CreateTransformatorLike, TofTofKeepsItsPolynomialsOnANewLinearDigitizer) {
  const auto like = tofTof();
  const auto newGrid = test_support::tofGrid(100.0, 0.5);
  // Index 18 plus the offset 2 is 20. The old grid gives 30 + 1 * 20 = 50, so 5 + 2 s + 1 = 50 and
  // s = 22. The new grid gives 100 + 0.5 * 20 = 110, so s = 52.
  const struct {
    const ICalibrationConstantsPhysical* physical;
    double timeDelay, timeBase;
    double rawAt18, massAt18;  // 5 + 2 s + 1 = raw, mass s * s
  } cases[] = {
      {nullptr, 30, 1, 50, 22 * 22},
      {newGrid.get(), 100, 0.5, 110, 52 * 52},
  };
  for (const auto& c : cases) {
    const auto result = createTransformatorLike(*like, nullptr, c.physical);
    const auto* made = dynamic_cast<const CalibrationTransformatorGRON2*>(result.get());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetPolynomial()->Equals(like->GetPolynomial()));
    // Equal content at a different address: the two models don't hand out the same polynomial
    // object.
    EXPECT_NE(made->GetPolynomial(), like->GetPolynomial());
    EXPECT_EQ(made->GetIndexOffset(), 2.0);
    EXPECT_EQ(made->GetMeasurementModeInfo(), nullptr);
    const auto physical = made->GetPhysicalConstants();
    EXPECT_TRUE(physical->Equals(test_support::tofGrid(c.timeDelay, c.timeBase)));
    // The inner model is linear with c0 = 0 and c1 = 1, whatever the old one was.
    const auto functional = made->GetFunctionalConstants();
    // The variable functional owns the constants that inner refers to and has to outlive it. A
    // reference into an unnamed result could dangle after this statement.
    const auto& inner = dynamic_cast<const ICalibrationConstantsFunctionalTOF1&>(*functional);
    EXPECT_EQ(inner.GetC0(), 0.0);
    EXPECT_EQ(inner.GetC1(), 1.0);
    EXPECT_EQ(inner.GetC2(), 0.0);
    EXPECT_EQ(made->DIndexToRaw(18.0), c.rawAt18);
    // The raw value is plain arithmetic and compared exactly. The mass needs the polynomial
    // inverted, so a relative error of 1e-9 is allowed.
    EXPECT_LT(std::fabs(made->DIndexToMass(18.0) - c.massAt18), 1e-9 * c.massAt18);
  }
}

TEST(CreateTransformatorLike, TofTofRejectsWhatItCannotTake) {
  const auto like = tofTof();
  const auto functional = Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, 0.0);
  EXPECT_THAT([&] { createTransformatorLike(*like, functional.get(), nullptr); },
              ThrowsMessage<std::logic_error>(
                  StrEq("A GRON2 transformator does not implement the functional-constants interface.")));
  const test_support::OtherPhysicalConstants otherPhysical;
  EXPECT_THAT([&] { createTransformatorLike(*like, nullptr, &otherPhysical); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("Physical constants of a GRON2 transformator expected to be of TOF type.")));
  // A bounds checker reports the strategy of the model it wraps, but is no TOF/TOF model itself.
  const CalibrationTransformatorIndexBoundsChecker bounded(like, 0.0, 1000.0);
  // The strategy number leads the bounded model into the TOF/TOF branch, which then needs the
  // concrete GRON2 type. The expectations below rest on this, hence the ASSERT.
  ASSERT_EQ(bounded.GetTransformatorStrategy(), TransformatorStrategy::TOFTOF);
  EXPECT_THROW(createTransformatorLike(bounded, nullptr, nullptr), std::bad_cast);
  // Its view follows the test for given functional constants and precedes that of the physical ones.
  EXPECT_THAT([&] { createTransformatorLike(bounded, functional.get(), nullptr); },
              ThrowsMessage<std::logic_error>(
                  StrEq("A GRON2 transformator does not implement the functional-constants interface.")));
  // The wrong physical constants alone would give an invalid_argument, as above, but the failing
  // cast comes first.
  EXPECT_THROW(createTransformatorLike(bounded, nullptr, &otherPhysical), std::bad_cast);
}

TEST(CreateTransformatorLike, RecreatesOnlyTheZuvDecorator) {
  // A correction of +0.001 between mass 50 and 500.
  const auto polynomial = makeCalibrationPolynomialZUV({0.001}, 0.0, 0.0, 50.0, 500.0);
  std::shared_ptr<ICalibrationTransformator> zuv =
      makeCalibrationTransformatorZUV(test_support::exactLinearTof(), polynomial);
  // Set here to see that the half width reaches the recreated corrector.
  dynamic_cast<ICalibrationTransformatorZUV&>(*zuv).SetSearchHalfWidth(3.0);
  // The last bound 15000 lies below the index 18000 used at the end, so a checker that was kept
  // would get in the way.
  const auto bounded = std::make_shared<CalibrationTransformatorIndexBoundsChecker>(zuv, 0.0, 15000.0);
  const auto grid = test_support::tofGrid(1000.0, 0.5);
  const auto result = createTransformatorLike(*bounded, nullptr, grid.get());
  const auto* resultZuv = dynamic_cast<const ICalibrationTransformatorZUV*>(result.get());
  ASSERT_NE(resultZuv, nullptr);
  EXPECT_TRUE(resultZuv->GetPolynomial()->Equals(polynomial));
  EXPECT_TRUE(resultZuv->GetUseZuv());
  EXPECT_EQ(resultZuv->GetSearchHalfWidth(), 3.0);
  EXPECT_NE(dynamic_cast<const CalibrationTransformatorTOFLinear*>(&resultZuv->GetInternalTransformator()), nullptr);
  // No bounds checker any more: index 18000 lies beyond the old last bound and reaches mass 100.
  EXPECT_NEAR(result->DIndexToMass(18000.0), 100.0 - 0.001, 1e-9);
  // The way back has to undo the correction. Index 18000 is flight time 1000 + 0.5 * 18000 = 10000
  // and mass 100, corrected to 99.999, and 99.999 must lead to 18000 again.
  EXPECT_NEAR(result->MassToDIndex(100.0 - 0.001), 18000.0, 1e-6);
}

}  // namespace
}  // namespace ovra::calibration
