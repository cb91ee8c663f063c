/*
 * Pins the exact text that SerializeTransformatorTemplate writes for a TOF calibration model,
 * alone or wrapped in a zuv corrector and a bounds checker, and the text of a zuv polynomial. The
 * expected strings are put together from a header with index offset and bounds, a zuv block and
 * the doubled constants block. Whole strings are compared, so doubled and trailing blanks count. A
 * model without the serialization interface must be refused with an exception.
 */
#include "calibration-core/serialization/transformator_text.h"

#include <cmath>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/serialization/polynomial_text.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"
#include "calibration-core/transformation/zuv/calibration_transformator_zuv.h"
#include "constants_holder.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationPolynomialZUV;
using Transformation::CalibrationTransformatorIndexBoundsChecker;
using Transformation::CalibrationTransformatorTOFLinear;
using Transformation::CalibrationTransformatorZUV;

const std::string kNoZuv =
    " V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 endCZUVData ";
// The TOF models write their constants block twice, then a blank.
const std::string kTofBlock = "V3.0CTOFCalibrationConstants 0.5 2 1 4 0 -1 ";
const std::string kTofData = kTofBlock + kTofBlock + " ";

// Both sets of constants show up in kTofBlock in swapped order: the physical 0.5 and 2 come first,
// then the functional 1, 4 and 0.
std::shared_ptr<CalibrationTransformatorTOFLinear> tofLinear() {
  return std::make_shared<CalibrationTransformatorTOFLinear>(
      std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(1, 4, 0),
      std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(0.5, 2));
}

std::string text(const ICalibrationTransformator& t) {
  // The string starts non-empty so that the exact comparisons also prove that the serializer
  // replaces its target instead of appending to it.
  std::string out = "previous content";
  SerializeTransformatorTemplate(t, out);
  return out;
}

TEST(TransformatorText, PlainModelHasFullIntRangeAndEmptyZuvBlock) {
  const auto model = tofLinear();
  EXPECT_EQ(text(*model), "V3.0CCalibrator 1 1 0 0 -2147483648 2147483647 " + kNoZuv + kTofData);
  EXPECT_EQ(text(*model), text(*model));
}

TEST(TransformatorText, IndexOffsetIsWrittenAsItsIntegerIndex) {
  // The results fit adding 0.5 and then cutting toward zero: 2.5 becomes 3, while -1.7 becomes
  // -1.2 and then -1, not the nearest integer -2. NaN and 3e9 have no int value and come out as
  // the smallest int.
  const struct {
    double offset;
    const char* written;
  } cases[] = {{2.5, "3"}, {-0.7, "0"}, {-1.7, "-1"}, {std::nan(""), "-2147483648"}, {3e9, "-2147483648"}};
  for (const auto& c : cases) {
    const auto model = tofLinear();
    model->SetIndexOffset(c.offset);
    EXPECT_EQ(text(*model),
              std::string("V3.0CCalibrator 1 1 ") + c.written + " 0 -2147483648 2147483647 " + kNoZuv + kTofData)
        << c.offset;
  }
}

TEST(TransformatorText, OutermostBoundsAndInnerZuvBlock) {
  // The constructor takes c0 = 1 before c2 = 2, while the text puts c2 first. Two coefficients
  // make order 1.
  const auto polynomial = std::make_shared<CalibrationPolynomialZUV>(std::vector<double>{0.5, 0.25}, 1, 2, 3, 4);
  const auto zuv = std::make_shared<CalibrationTransformatorZUV>(tofLinear(), polynomial);
  // Bounds are rounded to whole indices, 10.4 to 10 and 99.6 to 100, and the 0 before them turns
  // into 1 when a checker is present. The zuv block is found although the corrector sits one level
  // below the checker.
  const CalibrationTransformatorIndexBoundsChecker checker(zuv, 10.4, 99.6);
  EXPECT_EQ(text(checker),
            "V3.0CCalibrator 1 1 0 1 10 100  V1.0CZUVData  Order 1 vCoeff V1.0VectorDouble 2 0.5 0.25 "
            " c2 2 c0 1 minMass 3 maxMass 4 bUse 1 endCZUVData " +
                kTofData);

  const CalibrationTransformatorIndexBoundsChecker bounded(tofLinear(), 10.4, 99.6);
  EXPECT_EQ(text(bounded), "V3.0CCalibrator 1 1 0 1 10 100 " + kNoZuv + kTofData);
}

TEST(TransformatorText, RemainingModelNeedsATextForm) {
  const test_support::ConstantsHolder holder(std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(0, 1, 0),
                                             std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(0, 1),
                                             nullptr);
  std::string out;
  EXPECT_THAT(
      [&] { SerializeTransformatorTemplate(holder, out); },
      ThrowsMessage<std::invalid_argument>(StrEq("remaining transformer does not offer serialization interface")));
}

// The three values are the parent mass and the argument range, not the zuv coefficients c0 and c2.
TEST(PolynomialText, VectorThenThreeValuesAtEighteenDigits) {
  // The values 7 to 10 must not appear in the output. At 18 significant digits 0.1 shows its
  // binary rounding, while 2 is still written without decimals.
  CalibrationPolynomialZUV polynomial({0.1, 2}, 7, 8, 9, 10);
  polynomial.SetParentMass(3);
  polynomial.SetArgRangeMin(4);
  polynomial.SetArgRangeMax(5);
  std::ostringstream os;
  SerializeCalibPolynomial(polynomial, os);
  EXPECT_EQ(os.str(), "V1.0CCalibPolynomial V1.0VectorDouble 2 0.100000000000000006 2 3 4 5 ");
}

}  // namespace
}  // namespace ovra::calibration
