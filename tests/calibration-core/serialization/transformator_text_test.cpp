#include "calibration-core/serialization/transformator_text.h"

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/model_fixtures.h"
#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"
#include "calibration-core/transformation/zuv/calibration_transformator_zuv.h"

namespace ovra::calibration {
namespace {

using ::testing::StartsWith;
using Transformation::CalibrationTransformatorIndexBoundsChecker;

const std::string kEmptyZuv =
    " V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 endCZUVData ";

std::string dataText(const ICalibrationTransformator& transformator) {
  std::string data;
  dynamic_cast<const ICalibrationSerializationTransformators&>(transformator).SerializeDataToString(data);
  return data;
}

TEST(TransformatorText, WritesTheHeaderTheZuvBlockAndTheData) {
  auto model = test_support::exactLinearTof();
  std::string out = "old";
  SerializeTransformatorTemplate(*model, out);
  EXPECT_EQ(out, "V3.0CCalibrator 1 1 0 0 -2147483648 2147483647 " + kEmptyZuv + dataText(*model));
  const struct {
    double offset;
    const char* rounded;
  } offsets[] = {{2.5, " 3 "}, {-0.7, " 0 "}, {-1.7, " -1 "}};
  for (const auto& c : offsets) {
    model->SetIndexOffset(c.offset);
    SerializeTransformatorTemplate(*model, out);
    EXPECT_THAT(out, StartsWith(std::string("V3.0CCalibrator 1 1") + c.rounded + "0 ")) << c.offset;
  }
}

TEST(TransformatorText, OnlyTheOutermostCheckerWritesItsBounds) {
  std::shared_ptr<ICalibrationTransformator> model = test_support::exactLinearTof();
  const CalibrationTransformatorIndexBoundsChecker bounded(model, 10.4, 99.6);
  std::string out;
  SerializeTransformatorTemplate(bounded, out);
  EXPECT_EQ(out, "V3.0CCalibrator 1 1 0 1 10 100 " + kEmptyZuv + dataText(*model));
}

TEST(TransformatorText, TheZuvBlockComesFromTheDecoratorAndTheDataFromWhatItWraps) {
  std::shared_ptr<ICalibrationTransformator> zuv = makeCalibrationTransformatorZUV(
      test_support::exactLinearTof(), makeCalibrationPolynomialZUV({}, 0.0, 0.0, 0.0, 0.0));
  const CalibrationTransformatorIndexBoundsChecker bounded(zuv, 0.0, 5.0);
  std::string out;
  SerializeTransformatorTemplate(bounded, out);
  EXPECT_EQ(out,
            "V3.0CCalibrator 1 1 0 1 0 5  V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 "
            "maxMass 0 bUse 1 endCZUVData " +
                dataText(*test_support::exactLinearTof()));
}

}  // namespace
}  // namespace ovra::calibration
