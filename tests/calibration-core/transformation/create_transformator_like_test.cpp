#include "calibration-core/transformation/factories/create_transformator_like.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/factories/temperature_compensation.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/model_fixtures.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationTransformatorIndexBoundsChecker;
using Transformation::CalibrationTransformatorTOFLinear;
using Transformation::CalibrationTransformatorTOFQuadratic;

TEST(CreateTransformatorLike, WithoutNewConstantsCopiesTheModel) {
  auto like = test_support::exactLinearTof();
  like->SetIndexOffset(2.5);
  like->SetMeasurementModeInfo(makeMeasurementModeInfo(2, 1, 0, 0));
  const auto copy = createTransformatorLike(*like, nullptr, nullptr);
  EXPECT_NE(dynamic_cast<const CalibrationTransformatorTOFLinear*>(copy.get()), nullptr);
  EXPECT_TRUE(copy->Equals(*like));
  EXPECT_EQ(copy->GetIndexOffset(), 2.5);
  EXPECT_TRUE(copy->GetMeasurementModeInfo()->Equals(*like->GetMeasurementModeInfo()));
  EXPECT_EQ(copy->DIndexToMass(9997.5), like->DIndexToMass(9997.5));
}

TEST(CreateTransformatorLike, NewCoefficientsMayChangeTheModel) {
  const auto like = test_support::exactLinearTof();
  const auto quadratic = Constants::makeSharedFunctionalTOF1Constants(0.0, test_support::kExactC1, 1e-4);
  const auto result = createTransformatorLike(*like, quadratic.get(), nullptr);
  EXPECT_NE(dynamic_cast<const CalibrationTransformatorTOFQuadratic*>(result.get()), nullptr);
  EXPECT_EQ(result->GetMeasurementModeInfo(), nullptr);
  const auto grid = test_support::tofGrid(1000.0, 0.5);
  const auto moved = createTransformatorLike(*like, nullptr, grid.get());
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
  const auto unknown = createTransformator(std::make_shared<test_support::RelabelledTof1Constants>(5, 0.0, 5e5, 0.0),
                                           test_support::tofGrid());
  EXPECT_THAT(
      [&] { createTransformatorLike(*unknown, nullptr, nullptr); },
      ThrowsMessage<std::runtime_error>(StrEq("createTransformatorLike: unsupported transformator strategy 5.")));
  const auto tofTof = createTransformator(
      std::make_shared<test_support::RelabelledTof1Constants>(TransformatorStrategy::TOFTOF, 0.0, 5e5, 0.0),
      test_support::tofGrid());
  const auto functional = Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, 0.0);
  EXPECT_THAT([&] { createTransformatorLike(*tofTof, functional.get(), nullptr); },
              ThrowsMessage<std::logic_error>(
                  StrEq("A GRON2 transformator does not implement the functional-constants interface.")));
}

TEST(CreateTransformatorLike, RecreatesOnlyTheZuvDecorator) {
  // A correction of +0.001 between mass 50 and 500.
  const auto polynomial = makeCalibrationPolynomialZUV({0.001}, 0.0, 0.0, 50.0, 500.0);
  std::shared_ptr<ICalibrationTransformator> zuv =
      makeCalibrationTransformatorZUV(test_support::exactLinearTof(), polynomial);
  dynamic_cast<ICalibrationTransformatorZUV&>(*zuv).SetSearchHalfWidth(3.0);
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
  EXPECT_NEAR(result->MassToDIndex(100.0 - 0.001), 18000.0, 1e-6);
}

}  // namespace
}  // namespace ovra::calibration
