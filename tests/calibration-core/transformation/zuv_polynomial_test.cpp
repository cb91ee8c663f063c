/*
 * Checks the text form and the value semantics of a polynomial mass correction. Free functions
 * write and read a tagged block that carries the polynomial together with an on/off flag, while
 * the polynomial's own Serialize and Deserialize use the same format without passing that flag. A
 * block with no coefficients stands for no correction. The later tests cover comparison and the
 * printed description.
 */
#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/serialization/zuv_text.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationPolynomialZUV;

const std::string kEmptyBlock =
    " V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 endCZUVData ";
const std::string kReader =
    "ovra::calibration::CalibrationTransformatorFactorySerialization::DeserializeFromStringZUV: ";

// The flag comes back through the reference and the polynomial as the result, which is null when
// the block holds no coefficients.
std::shared_ptr<ICalibrationPolynomialZUV> read(const std::string& text, bool& useZuv) {
  std::istringstream is(text);
  return deserializeFromStringZUV(is, useZuv);
}

std::string written(const ICalibrationPolynomialZUV& polynomial, bool useZuv) {
  std::ostringstream os;
  writeZuvBlock(polynomial, useZuv, os);
  return os.str();
}

TEST(ZuvBlock, WritesAndReadsBackAPolynomial) {
  // The constructor takes c0 before c2, but the text has c2 before c0; mixing up the two orders
  // would swap 0.5 and 0.
  const CalibrationPolynomialZUV polynomial({1e-5, 2e-6}, 0.5, 0.0, 100.0, 3000.0);
  const std::string text = written(polynomial, true);
  // Seventeen significant digits are enough to restore a double exactly, which the coefficient
  // comparison below needs. Order is the coefficient count minus one.
  EXPECT_EQ(text,
            " V1.0CZUVData  Order 1 vCoeff V1.0VectorDouble 2 1.00000000000000008e-05 1.99999999999999991e-06  c2 0 "
            "c0 0.5 minMass 100 maxMass 3000 bUse 1 endCZUVData ");
  bool useZuv = false;
  const auto back = read(text, useZuv);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(useZuv);
  EXPECT_TRUE(back->Equals(std::make_shared<CalibrationPolynomialZUV>(polynomial)));
  EXPECT_EQ(back->GetCoefficients(), (std::vector<double>{1e-5, 2e-6}));
}

TEST(ZuvBlock, APolynomialWithoutCoefficientsIsWrittenWithOrderZero) {
  const CalibrationPolynomialZUV empty({}, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(written(empty, false), kEmptyBlock);
  bool useZuv = true;
  // The flag is parsed even when no polynomial results, so true can come with a null pointer.
  EXPECT_EQ(read(written(empty, true), useZuv), nullptr);
  EXPECT_TRUE(useZuv);
}

TEST(ZuvBlock, TheEmptyBlockReadsAsNoCorrection) {
  bool useZuv = true;
  EXPECT_EQ(read(kEmptyBlock, useZuv), nullptr);
  EXPECT_FALSE(useZuv);
}

TEST(ZuvBlock, LabelsAreNotCompared) {
  bool useZuv = false;
  // Fields are found by position: a to g stand in for the labels, while the tags of the block and
  // the vector are kept.
  const auto polynomial = read("V1.0CZUVData a 1 b V1.0VectorDouble 2 1 2 c 3 d 4 e 5 f 6 g 1 endCZUVData", useZuv);
  ASSERT_NE(polynomial, nullptr);
  EXPECT_EQ(polynomial->GetOrder(), 1);
  EXPECT_EQ(polynomial->GetCoefficients(), (std::vector<double>{1, 2}));
  EXPECT_EQ(polynomial->GetC2(), 3);
  EXPECT_EQ(polynomial->GetC0(), 4);
  EXPECT_EQ(polynomial->GetMinMass(), 5);
  EXPECT_EQ(polynomial->GetMaxMass(), 6);
  EXPECT_TRUE(useZuv);
}

TEST(ZuvBlock, RejectsAnotherVersionAndAMissingClosingTag) {
  bool useZuv = true;
  EXPECT_THAT([&] { read(" V2.0CZUVData  Order 0", useZuv); },
              ThrowsMessage<std::runtime_error>(StrEq(kReader + "Zuv Deserialization failed: wrong version number. " +
                                                      "Should be 'V1.0CZUVData', but is V2.0CZUVData")));
  // The flag was true before the call, so a failed read has already reset it.
  EXPECT_FALSE(useZuv);
  // Text that ends early reports an empty word, and a mere beginning such as 'end' does not count
  // as the closing tag.
  const std::string cut = kEmptyBlock.substr(0, kEmptyBlock.find("endCZUVData"));
  EXPECT_THAT([&] { read(cut, useZuv); },
              ThrowsMessage<std::runtime_error>(
                  StrEq(kReader + "Zuv Deserialization failed: suffix ID. Expected 'endCZUVData', but read ''.")));
  EXPECT_THAT(
      [&] {
        read(" V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 end", useZuv);
      },
      ThrowsMessage<std::runtime_error>(
          StrEq(kReader + "Zuv Deserialization failed: suffix ID. Expected 'endCZUVData', but read 'end'.")));
}

TEST(ZuvPolynomial, OwnTextAlwaysSaysTheCorrectionIsOff) {
  const CalibrationPolynomialZUV polynomial({0.001}, 0.25, 0.0, 50.0, 500.0);
  std::string out = "prefix";
  // Serialize appends to the string and receives no flag, so bUse is written as 0. Keeping the
  // flag takes writeZuvBlock, which is given it.
  polynomial.Serialize(out);
  EXPECT_EQ(out,
            "prefix V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 1 0.00100000000000000002  c2 0 c0 0.25 minMass 50 "
            "maxMass 500 bUse 0 endCZUVData ");
}

TEST(ZuvPolynomial, DeserializeTakesTheValuesReadAndReturnsTheRestOfTheLine) {
  CalibrationPolynomialZUV polynomial({9.0}, 9.0, 9.0, 9.0, 9.0);
  polynomial.SetParentMass(7.0);
  const std::string rest = polynomial.Deserialize(
      " V1.0CZUVData  Order 1 vCoeff V1.0VectorDouble 2 1 2  c2 3 c0 4 minMass 5 maxMass 6 bUse 1 "
      "endCZUVData  tail\nnext line");
  // The rest stops at the newline, so the following line is not returned.
  EXPECT_EQ(rest, "  tail");
  EXPECT_EQ(polynomial.GetCoefficients(), (std::vector<double>{1, 2}));
  EXPECT_EQ(polynomial.GetC2(), 3);
  EXPECT_EQ(polynomial.GetC0(), 4);
  EXPECT_EQ(polynomial.GetMinMass(), 5);
  EXPECT_EQ(polynomial.GetMaxMass(), 6);
  // The text holds no parent mass, and the read resets the 7 set before to 0.
  EXPECT_EQ(polynomial.GetParentMass(), 0);
  // An empty block is consumed, but the coefficients of the previous read remain.
  EXPECT_EQ(polynomial.Deserialize(kEmptyBlock), " ");
  EXPECT_EQ(polynomial.GetCoefficients(), (std::vector<double>{1, 2}));
}

TEST(ZuvPolynomial, ComparesScalarsNearlyAndCoefficientsExactly) {
  const auto reference =
      std::make_shared<CalibrationPolynomialZUV>(std::vector<double>{1e-5, 2e-6}, 0.5, 0.1, 100, 3000);
  auto lastBit = std::make_shared<CalibrationPolynomialZUV>(*reference);
  // nextafter moves a value by the smallest step a double can take. That step is forgiven in c0
  // but not in a coefficient.
  lastBit->SetC0(std::nextafter(0.5, 1.0));
  auto otherCoefficient = std::make_shared<CalibrationPolynomialZUV>(*reference);
  otherCoefficient->SetCoefficients({1e-5, std::nextafter(2e-6, 1.0)});
  auto otherParent = std::make_shared<CalibrationPolynomialZUV>(*reference);
  otherParent->SetParentMass(1.0);
  auto longer = std::make_shared<CalibrationPolynomialZUV>(*reference);
  // A trailing 0.0 adds nothing to the polynomial's value, yet the different length makes the two
  // unequal.
  longer->SetCoefficients({1e-5, 2e-6, 0.0});
  EXPECT_TRUE(reference->Equals(lastBit));
  EXPECT_FALSE(reference->Equals(otherCoefficient));
  EXPECT_FALSE(reference->Equals(otherParent));
  EXPECT_FALSE(reference->Equals(longer));
  EXPECT_FALSE(reference->Equals(nullptr));
  EXPECT_EQ(longer->GetOrder(), 2);
}

TEST(ZuvPolynomial, DescribesItself) {
  CalibrationPolynomialZUV polynomial({0.001, 2e-6}, 0.5, 0.25, 100.0, 3000.0);
  polynomial.SetArgRangeMax(1.5);
  // Numbers appear here in short form, such as 2e-06, unlike the 17 digits of the block.
  EXPECT_EQ(polynomial.ToString(),
            "\tCalibrationPolynomialZUV[ \n"
            "\t\tc0 = 0.5, c2 = 0.25, global mass range = [100,3000]\n"
            "\t\tparent mass = 0, arg range = [0,1.5]\n"
            "\t\torder = 1, coefficients = (0.001,2e-06)\n"
            "\t] \n");
}

}  // namespace
}  // namespace ovra::calibration
