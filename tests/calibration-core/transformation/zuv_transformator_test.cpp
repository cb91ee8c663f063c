/*
 * Checks a decorator that adds a polynomial mass correction to another calibration model. An index
 * goes through the inner model to a mass and then, by inverting F(p) = p + correction(p), to the
 * precise mass p; the opposite direction applies F first and then asks the inner model for the
 * index. The inversion tries a fixed-point step and falls back to a bracketed root search, which
 * can fail. The index offset lives in the inner model, while the polynomial, the on/off flag and
 * the search width are set on the decorator. Serialization joins the data of both.
 */
#include "calibration-core/transformation/zuv/calibration_transformator_zuv.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/model_fixtures.h"
#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"

namespace ovra::calibration {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationPolynomialZUV;
using Transformation::CalibrationTransformatorZUV;

// The inner model maps index d to mass d * d / 1e6 (index 20000 is mass 400).
std::unique_ptr<CalibrationTransformatorZUV> decorated(const std::vector<double>& coefficients, double minMass = 100.0,
                                                       double maxMass = 1000.0) {
  std::shared_ptr<ICalibrationTransformator> inner = test_support::exactLinearTof();
  // c0 and c2 are 0, so the coefficients alone shape the correction: {a, b} adds a + b * p inside
  // the mass range.
  return std::make_unique<CalibrationTransformatorZUV>(
      inner, std::make_shared<CalibrationPolynomialZUV>(coefficients, 0.0, 0.0, minMass, maxMass));
}

TEST(ZuvTransformator, AConstantCorrectionShiftsEveryMass) {
  // F(p) = p + 0.001, so inner mass 400 at index 20000 is reported as 399.999, and 399.999 has to
  // lead back to index 20000.
  const auto zuv = decorated({0.001});
  EXPECT_NEAR(zuv->MassToPreciseMass(500.0), 499.999, 1e-9);
  EXPECT_NEAR(zuv->PreciseMassToMass(499.999), 500.0, 1e-9);
  EXPECT_NEAR(zuv->DIndexToMass(20000.0), 399.999, 1e-9);
  EXPECT_NEAR(zuv->IndexToMass(20000), 399.999, 1e-9);
  EXPECT_NEAR(zuv->RawToMass(20000.0), 399.999, 1e-9);
  EXPECT_NEAR(zuv->MassToDIndex(399.999), 20000.0, 1e-6);
  EXPECT_EQ(zuv->MassToIndex(399.999), 20000);
  EXPECT_NEAR(zuv->MassToRaw(399.999), 20000.0, 1e-6);
  double mass = 0;
  EXPECT_TRUE(zuv->RawToMass(20000.0, mass));
  EXPECT_NEAR(mass, 399.999, 1e-9);
  // No mass is involved between index and raw value, so the correction must not touch them and
  // exact equality holds.
  EXPECT_EQ(zuv->DIndexToRaw(20000.0), 20000.0);
  EXPECT_EQ(zuv->RawToDIndex(20000.0), 20000.0);
}

TEST(ZuvTransformator, TheCorrectionDecaysOutsideItsMassRange) {
  // Offset 0.001 at the ends: the decay e / 4 / 0.001^2 is capped at 1.
  EXPECT_NEAR(decorated({0.001})->PreciseMassToMass(1001.0), 1001.0 + 0.001 * std::exp(-1.0), 1e-12);
  // Offset 1 at the ends: decay e / 4, so two units beyond the range the correction is exp(-e).
  EXPECT_NEAR(decorated({1.0})->PreciseMassToMass(1002.0), 1002.0 + std::exp(-std::exp(1.0)), 1e-12);
  // The distance enters squared: e / 4 * 2^2 = e. The fade below the range is the same as above
  // it, and the correction keeps its sign.
  EXPECT_NEAR(decorated({1.0})->PreciseMassToMass(98.0), 98.0 + std::exp(-std::exp(1.0)), 1e-12);
}

TEST(ZuvTransformator, WithoutCorrectionMassesAreTheInnerOnes) {
  const auto inner = test_support::exactLinearTof();
  // The correction has no effect when the flag is off, when the coefficients are all zero or when
  // there are none. The exact comparisons demand the inner result itself, without the tolerance of
  // an inversion.
  auto off = decorated({0.001, 1e-4});
  off->SetUseZuv(false);
  const auto zero = decorated({0.0, 0.0});
  const auto none = decorated({});
  const std::vector<const ICalibrationTransformatorZUV*> decorators{off.get(), zero.get(), none.get()};
  for (const ICalibrationTransformatorZUV* zuv : decorators) {
    EXPECT_EQ(zuv->DIndexToMass(20000.0), inner->DIndexToMass(20000.0));
    EXPECT_EQ(zuv->MassToDIndex(300.0), inner->MassToDIndex(300.0));
    EXPECT_EQ(zuv->MassToPreciseMass(300.0), 300.0);
    EXPECT_EQ(zuv->PreciseMassToMass(300.0), 300.0);
  }
}

// Subtracting the correction at 300, which is 150, gives 150, but F(150) is only 225, so such a
// step misses and the root search has to take over.
TEST(ZuvTransformator, SearchesTheRootWhereTheFixedPointStepFails) {
  // F(p) = 1.5 p in [100, 1000]: F(200) = 300.
  EXPECT_NEAR(decorated({0.0, 0.5})->MassToPreciseMass(300.0), 200.0, 1e-6);
  // F(p) = 0.5 p: the bracket is [m - 1, m + 1] (the signed offsets at the ends are negative) and holds
  // no root.
  const auto falling = decorated({0.0, -0.5});
  // The true root is 600, yet F stays between 149.5 and 150.5 on the bracket [299, 301], so the
  // search ends in an error and not in a nearby value.
  EXPECT_THAT([&] { falling->MassToPreciseMass(300.0); },
              ThrowsMessage<std::logic_error>(StrEq("zuv polynomial could not be inverted in a unique way")));
  // The same failure in a batch of 200 arrives as runtime_error with a general text; the
  // inversion's own message is lost.
  std::vector<double> indices(200, 20000.0);
  EXPECT_THAT(
      [&] { falling->DIndexToMass(indices); },
      ThrowsMessage<std::runtime_error>(StrEq("Transformation failed, most likely due to bad calibration constants.")));
}

TEST(ZuvTransformator, BatchFormsAgreeWithSingleValues) {
  const auto zuv = decorated({0.001, 1e-5});
  std::vector<int> indices;
  std::vector<double> dindices;
  // Indices run from 12000 to 26900 and inner masses from 144 to about 724, inside [100, 1000],
  // where the polynomial applies without decay.
  for (int i = 0; i < 150; ++i) {
    indices.push_back(12000 + 100 * i);
    dindices.push_back(12000.0 + 100 * i);
  }
  std::vector<double> masses;
  zuv->IndexToMass(indices, masses);
  std::vector<double> range;
  // Both ends are included: 12149 - 12000 + 1 = 150.
  zuv->IndexToMass(12000, 12149, range);
  std::vector<double> inPlace = dindices;
  zuv->DIndexToMass(inPlace);
  std::vector<double> back;
  zuv->MassToDIndex(masses, back);
  std::vector<int> backIndices;
  zuv->MassToIndex(masses, backIndices);
  ASSERT_EQ(masses.size(), indices.size());
  ASSERT_EQ(range.size(), 150u);
  // Forward results must match single calls bit for bit. The way back is compared with a tolerance
  // because the inversion is approximate, while rounding to an integer index recovers the start
  // value exactly.
  for (std::size_t i = 0; i < indices.size(); ++i) {
    EXPECT_EQ(masses[i], zuv->IndexToMass(indices[i]));
    EXPECT_EQ(inPlace[i], masses[i]);
    EXPECT_EQ(range[i], zuv->IndexToMass(12000 + static_cast<int>(i)));
    EXPECT_NEAR(back[i], dindices[i], 1e-5);
    EXPECT_EQ(backIndices[i], indices[i]);
  }
  std::vector<double> precise;
  zuv->MassesToPreciseMasses({300.0, 400.0}, precise);
  std::vector<double> inner;
  zuv->PreciseMassesToMasses(precise, inner);
  EXPECT_EQ(precise, (std::vector<double>{zuv->MassToPreciseMass(300.0), zuv->MassToPreciseMass(400.0)}));
  // The fixed-point step is accepted within 1e-5 of the mass.
  EXPECT_NEAR(inner[0], 300.0, 1e-5);
  EXPECT_NEAR(inner[1], 400.0, 1e-5);
}

TEST(ZuvTransformator, WidthsUseTheDecoratorsOwnConversions) {
  auto zuv = decorated({0.001});
  // With the flag off, the expected masses are plain squares of the index over 1e6.
  zuv->SetUseZuv(false);
  // Index 1 is mass 1e-6; the window [-4, 6] moves to [0, 10], whose masses are 0 and 1e-4.
  EXPECT_NEAR(zuv->IndexWidthToMass(1e-6, 10.0), 1e-4, 1e-18);
  // With the correction on again, both window ends shift by the same 0.001, so the width is that
  // of the inner model: 80000 / 1e6 = 0.08.
  zuv->SetUseZuv(true);
  // Around mass 400 - 0.001 (index 20000) an index window of 2 spans (20001^2 - 19999^2) / 1e6.
  EXPECT_NEAR(zuv->IndexWidthToMass(399.999, 2.0), 0.08, 1e-9);
  EXPECT_NEAR(zuv->MassWidthToIndex(399.999, 0.08), 2.0, 1e-6);
}

TEST(ZuvTransformator, HasNoMassRangesOfItsOwn) {
  const auto zuv = decorated({0.001});
  EXPECT_THAT([&] { zuv->monotonicMassRange(300.0); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("monotonicMassRange() not yet implemented for this particular transformator.")));
  EXPECT_THAT([&] { zuv->usableMassRange(300.0, 1e-3); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("usableMassRange() not yet implemented for this particular transformator.")));
}

TEST(ZuvTransformator, SettersChangeTheInnerTransformator) {
  auto zuv = decorated({0.001});
  // The offset is passed on to the inner model. Index 19997 plus 3 is 20000 again, hence mass
  // 399.999.
  zuv->SetIndexOffset(3.0);
  EXPECT_EQ(zuv->GetIndexOffset(), 3.0);
  EXPECT_EQ(zuv->GetInternalTransformator().GetIndexOffset(), 3.0);
  EXPECT_NEAR(zuv->DIndexToMass(19997.0), 399.999, 1e-9);
  // Folding the offset into the inner model clears it but must leave the masses as they were.
  zuv->AssimilateIndexOffset();
  EXPECT_EQ(zuv->GetIndexOffset(), 0.0);
  EXPECT_NEAR(zuv->DIndexToMass(19997.0), 399.999, 1e-9);
  // The copy needs an inner model of its own, otherwise the offset 5 set afterwards would show up
  // in it. That the two still compare equal shows that the offset is not part of equality.
  const auto copy = cloneAs<ICalibrationTransformator>(*zuv);
  zuv->SetIndexOffset(5.0);
  EXPECT_EQ(copy->GetIndexOffset(), 0.0);
  EXPECT_TRUE(copy->Equals(*zuv));
}

TEST(ZuvTransformator, EqualityIgnoresTheSettings) {
  const auto reference = decorated({0.001});
  auto switchedOff = decorated({0.001});
  // Flag and search width are left out of the comparison; the polynomial is compared.
  switchedOff->SetUseZuv(false);
  switchedOff->SetSearchHalfWidth(7.0);
  const auto otherPolynomial = decorated({0.002});
  std::shared_ptr<ICalibrationTransformator> inner = test_support::exactLinearTof();
  const Transformation::CalibrationTransformatorIndexBoundsChecker bounded(inner, 0.0, 1e6);
  EXPECT_TRUE(reference->Equals(*switchedOff));
  EXPECT_FALSE(reference->Equals(*otherPolynomial));
  EXPECT_FALSE(reference->Equals(*inner));
  EXPECT_FALSE(reference->Equals(bounded));
}

TEST(ZuvTransformator, RejectsEmptyParts) {
  const auto polynomial = std::make_shared<CalibrationPolynomialZUV>(std::vector<double>{0.001}, 0.0, 0.0, 1.0, 2.0);
  EXPECT_THAT([&] { CalibrationTransformatorZUV(nullptr, polynomial); },
              ThrowsMessage<std::invalid_argument>(StrEq("Decorator needs non-null decoratee.")));
  EXPECT_THROW(
      CalibrationTransformatorZUV(std::shared_ptr<ICalibrationTransformator>(test_support::exactLinearTof()), nullptr),
      std::invalid_argument);
  auto zuv = decorated({0.001});
  // A refused null must not replace anything: the old polynomial stays in force, as the conversion
  // below shows.
  EXPECT_THROW(zuv->SetPolynomial(nullptr), std::invalid_argument);
  EXPECT_NEAR(zuv->MassToPreciseMass(500.0), 499.999, 1e-9);
}

TEST(ZuvTransformator, WritesTheInnerTextAndBlockAfterItsOwn) {
  const auto zuv = decorated({0.001});
  const auto& inner = dynamic_cast<const ICalibrationSerializationTransformators&>(zuv->GetInternalTransformator());
  std::string innerText;
  inner.SerializeToString(innerText);
  std::string innerData;
  inner.SerializeDataToString(innerData);
  // The old content has to disappear, since this call replaces the string. The decorator's data is
  // the inner model's full text, whereas its own full text puts the ZUV block between the header
  // and the inner data.
  std::string data = "old";
  zuv->SerializeDataToString(data);
  EXPECT_EQ(data, innerText);
  EXPECT_THAT(data, StartsWith("V3.0CCalibrator "));
  std::string text;
  zuv->SerializeToString(text);
  EXPECT_EQ(text,
            "V3.0CCalibrator 1 1 0 0 -2147483648 2147483647  V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 1 "
            "0.00100000000000000002  c2 0 c0 0 minMass 100 maxMass 1000 bUse 1 endCZUVData " +
                innerData);
  EXPECT_THAT(zuv->ToString(), StartsWith("CalibrationTransformatorZUV[ V3.0CTOFCalibrationConstants, useZuv = 1\n"));
  EXPECT_THAT(zuv->ToString(), HasSubstr("\tCalibrationPolynomialZUV[ \n"));
}

TEST(ZuvTransformator, AppendsItsRecordToTheInnerBlob) {
  auto zuv = decorated({0.001, 2e-6}, 100.0, 3000.0);
  zuv->SetUseZuv(false);
  std::vector<unsigned char> innerBlob;
  dynamic_cast<const ICalibrationSerializationTransformators&>(zuv->GetInternalTransformator())
      .SerializeToBlob(innerBlob);
  std::vector<unsigned char> blob;
  zuv->SerializeToBlob(blob);
  // The record has 40 fixed bytes followed by 8 for each coefficient. ASSERT stops the test on a
  // wrong size, so the reads below stay inside the blob.
  ASSERT_EQ(blob.size(), innerBlob.size() + 40 + 2 * 8);
  EXPECT_TRUE(std::equal(innerBlob.begin(), innerBlob.end(), blob.begin()));
  const unsigned char* record = blob.data() + innerBlob.size();
  // memcpy can read a double from a position that is not aligned for one.
  auto doubleAt = [&](std::size_t offset) {
    double value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
  };
  EXPECT_EQ(doubleAt(16), 100.0);
  EXPECT_EQ(doubleAt(24), 3000.0);
  // The flag takes the byte after the mass limits, and the coefficients start at offset 40.
  EXPECT_EQ(record[32], 0);
  EXPECT_EQ(doubleAt(40), 0.001);
  EXPECT_EQ(doubleAt(48), 2e-6);
}

}  // namespace
}  // namespace ovra::calibration
