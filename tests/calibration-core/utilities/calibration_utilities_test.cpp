/*
 * Checks the helpers around calibration models: error statistics, lookups through chains of
 * decorators, and access to TOF constants. The statistics convert raw values with the given model,
 * pair them with reference masses and reduce the differences, so an identity model keeps the
 * expected numbers easy to compute by hand. The chain helpers look through nested decorators for a
 * bounds checker or a ZUV decorator. The TOF helpers read or replace constants and refuse a model
 * of the wrong family.
 */
#include "calibration-core/utilities/calibration_utilities.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/serialization/constants_holder.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/model_fixtures.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"
#include "calibration-core/utilities/i_calibration_tof_utilities.h"
#include "calibration-core/utilities/tof_transformator_info.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::CalibrationTransformatorIndexBoundsChecker;
using Values = std::vector<double>;

// Raw values are masses; a failing one throws from every conversion.
class IdentityModel : public test_support::ConstantsHolder {
 public:
  // The three null constants suffice because the statistics tested with this model rely on the
  // RawToMass overloads below.
  explicit IdentityModel(bool fails = false) : ConstantsHolder(nullptr, nullptr, nullptr), fails_(fails) {}
  void RawToMass(const std::vector<double>& src, std::vector<double>& dst) const override {
    if (fails_) throw std::runtime_error("bad constants");
    dst = src;
  }
  double RawToMass(double raw) const override {
    if (fails_) throw std::runtime_error("bad constants");
    return raw;
  }

 private:
  bool fails_;
};

std::shared_ptr<ICalibrationTransformator> identity() { return std::make_shared<IdentityModel>(); }

TEST(CalibrationUtilities, PpmErrorsOfSingleMasses) {
  const auto utilities = makeCalibrationUtilities();
  // (500.0005 - 500) / 500 * 1e6 = 1. A reference of 0 or below gives 0, which avoids a division
  // by zero and a flipped sign.
  EXPECT_NEAR(utilities->CalculateMassErrorPpm(identity(), 500.0005, 500.0), 1.0, 1e-6);
  EXPECT_EQ(utilities->CalculateMassErrorPpm(identity(), 500.0005, 0.0), 0.0);
  EXPECT_EQ(utilities->CalculateMassErrorPpm(identity(), 500.0005, -1.0), 0.0);
  Values errors{7.0};
  // Three raw values meet two references: the result has one entry per pair, and the 7.0 already
  // in the vector is discarded.
  utilities->CalculateMassErrorsPpm(identity(), {100.0001, 200.0, 300.0}, {100.0, 0.0}, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NEAR(errors[0], 1.0, 1e-6);
  EXPECT_EQ(errors[1], 0.0);
  // Here the model's exception reaches the caller, unlike in the standard deviations, which turn
  // it into -1.
  EXPECT_THROW(utilities->CalculateMassErrorPpm(std::make_shared<IdentityModel>(true), 1.0, 1.0), std::runtime_error);
}

TEST(CalibrationUtilities, StandardDeviationsOfTheCommonPairs) {
  const auto utilities = makeCalibrationUtilities();
  // Residuals are taken from the references without subtracting their mean, and the sum of squares
  // is divided by n - 1. For {99, 201} that is (1 + 1) / 1; in ppm the errors are -1e4 and 5e3,
  // hence 1e8 + 25e6. A single pair gives 0, where n - 1 would be 0, and a raw value without a
  // partner is ignored.
  const struct {
    Values raw, references;
    double mass, ppm;
  } cases[] = {
      {{99.0}, {100.0}, 0.0, 0.0},
      {{99.0, 201.0}, {100.0, 200.0}, std::sqrt(2.0), std::sqrt(1e8 + 25e6)},
      {{99.0, 201.0, 5.0}, {100.0, 200.0}, std::sqrt(2.0), std::sqrt(1e8 + 25e6)},
      // A reference of 0 counts in mass but gives a ppm error of 0.
      {{99.0, 2.0}, {100.0, 0.0}, std::sqrt(5.0), 1e4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(utilities->CalculateStandardDeviation(identity(), c.raw, c.references), c.mass, 1e-9);
    EXPECT_NEAR(utilities->CalculateStandardDeviationPpm(identity(), c.raw, c.references), c.ppm, 1e-6);
  }
}

TEST(CalibrationUtilities, CorrectedStandardDeviationsDivideByTheBiasFactor) {
  const auto utilities = makeCalibrationUtilities();
  // With n = 4 pairs and p = 2 the squares are divided by n - p = 2, while the gamma factor
  // depends on n alone: its arguments are (n - 1) / 2 = 1.5 and n / 2 = 2.
  const Values references{100.0, 200.0, 300.0, 400.0};
  const Values raw{99.0, 201.0, 299.0, 401.0};
  // s = sqrt(4 / 2), times sqrt(1.5) * Gamma(1.5) / Gamma(2) = sqrt(1.5) * sqrt(pi) / 2.
  EXPECT_NEAR(utilities->CalculateCorrectedStandardDeviation(identity(), raw, references, 2),
              std::sqrt(3.0 * M_PI) / 2.0, 1e-12);
  // n - p = 0 leaves nothing to divide by, so the result is -1 even though the residuals are all
  // 0.
  EXPECT_EQ(utilities->CalculateCorrectedStandardDeviation(identity(), {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, 3), -1.0);
  // Errors 1e4 ppm and -1e4 ppm (the last pair has no reference and counts 0), n = 3, p = 1:
  // s = sqrt(2e8 / 2) and sqrt(1) * Gamma(1) / Gamma(1.5) = 2 / sqrt(pi).
  EXPECT_NEAR(utilities->CalculateCorrectedStandardDeviationPpm(identity(), {99.0, 202.0, 5.0}, {100.0, 200.0, 0.0}, 1),
              1e4 * 2.0 / std::sqrt(M_PI), 1e-6);
}

TEST(CalibrationUtilities, CorrectedStandardDeviationOfManyPairsStaysFinite) {
  // 400 residuals of +-1: the result is 1 / c4(400), about 1 + 1 / (4 * 400) + 9 / (32 * 400^2).
  Values raw, references;
  // Gamma(200) exceeds the range of a double, so the two gamma values cannot be computed
  // separately and then divided; working with their logarithms avoids that. The squares sum to 400
  // and p is 0, so s is 1 and only the factor remains.
  for (int i = 0; i < 400; ++i) {
    references.push_back(1000.0);
    raw.push_back(i % 2 == 0 ? 999.0 : 1001.0);
  }
  const double result = makeCalibrationUtilities()->CalculateCorrectedStandardDeviation(identity(), raw, references, 0);
  EXPECT_NEAR(result, 1.0 + 1.0 / 1600.0 + 9.0 / (32.0 * 160000.0), 1e-8);
}

TEST(CalibrationUtilities, FailedConversionsGiveMinusOne) {
  const auto utilities = makeCalibrationUtilities();
  const auto failing = std::make_shared<IdentityModel>(true);
  // A standard deviation cannot be negative, so -1 is free to mark a failed conversion. A null
  // model is not reported that way but throws.
  EXPECT_EQ(utilities->CalculateStandardDeviation(failing, {1.0, 2.0}, {1.0, 2.0}), -1.0);
  EXPECT_EQ(utilities->CalculateStandardDeviationPpm(failing, {1.0, 2.0}, {1.0, 2.0}), -1.0);
  EXPECT_EQ(utilities->CalculateCorrectedStandardDeviation(failing, {1.0, 2.0}, {1.0, 2.0}, 1), -1.0);
  EXPECT_EQ(utilities->CalculateCorrectedStandardDeviationPpm(failing, {1.0, 2.0}, {1.0, 2.0}, 1), -1.0);
  EXPECT_THROW(utilities->CalculateStandardDeviation(nullptr, {1.0}, {1.0}), std::invalid_argument);
}

TEST(CalibrationUtilities, SetsBoundsOnTheCheckerInTheChainOrAddsOne) {
  const auto utilities = makeCalibrationUtilities();
  std::shared_ptr<ICalibrationTransformator> plain = test_support::exactLinearTof();
  // The odd start value -7 reveals whether a failed lookup writes to its outputs; first must keep
  // it.
  int first = -7;
  int last = -7;
  EXPECT_FALSE(utilities->GetIndexBounds(plain, first, last));
  EXPECT_EQ(first, -7);
  // There is no checker in this chain yet, so a new one is added and the caller has to go on with
  // the returned pointer.
  const auto bounded = utilities->SetIndexBounds(plain, 10, 99);
  ASSERT_NE(dynamic_cast<const ICalibrationTransformatorIndexBoundsChecker*>(bounded.get()), nullptr);
  EXPECT_TRUE(utilities->GetIndexBounds(bounded, first, last));
  EXPECT_EQ(first, 10);
  EXPECT_EQ(last, 99);
  // A chain that has a checker is changed in place and the same object comes back, so other
  // holders of the pointer see the new bounds too.
  const auto again = utilities->SetIndexBounds(bounded, 20, 50);
  EXPECT_EQ(again.get(), bounded.get());
  auto& checker = dynamic_cast<ICalibrationTransformatorIndexBoundsChecker&>(*bounded);
  EXPECT_EQ(checker.GetFirstIndexBound(), 20.0);
  // The checker holds fractional bounds; reading them as int cuts 10.9 to 10 and 99.9 to 99.
  checker.SetFirstIndexBound(10.9);
  checker.SetLastIndexBound(99.9);
  std::shared_ptr<ICalibrationTransformator> zuv =
      makeCalibrationTransformatorZUV(bounded, makeCalibrationPolynomialZUV({0.001}, 0.0, 0.0, 100.0, 1000.0));
  EXPECT_TRUE(utilities->GetIndexBounds(zuv, first, last));
  EXPECT_EQ(first, 10);
  EXPECT_EQ(last, 99);
  // The result is the checker inside the chain, not the ZUV decorator passed in. Replacing the
  // outer pointer with it would drop the correction.
  const auto inner = utilities->SetIndexBounds(zuv, 1, 2);
  EXPECT_EQ(inner.get(), &dynamic_cast<const ICalibrationTransformatorDecorator&>(*zuv).GetInternalTransformator());
}

TEST(CalibrationUtilities, FindsTheZuvDecoratorInTheChain) {
  const auto utilities = makeCalibrationUtilities();
  std::shared_ptr<ICalibrationTransformator> zuv = makeCalibrationTransformatorZUV(
      test_support::exactLinearTof(), makeCalibrationPolynomialZUV({0.001}, 0.0, 0.0, 100.0, 1000.0));
  // The chain is checker, ZUV decorator, TOF model. The search returns a plain pointer into that
  // chain, so the pointer must not be used after the chain is gone.
  const CalibrationTransformatorIndexBoundsChecker bounded(zuv, 0.0, 100.0);
  const auto* found = utilities->FindZuvTransformator(bounded);
  EXPECT_EQ(found, &bounded.GetInternalTransformator());
  EXPECT_TRUE(utilities->HasZuvTransformator(bounded));
  // The search includes the object it is given, so an outermost ZUV decorator is found as well; a
  // chain without one gives null.
  EXPECT_EQ(utilities->FindZuvTransformator(*zuv), zuv.get());
  EXPECT_EQ(utilities->FindZuvTransformator(*test_support::exactLinearTof()), nullptr);
  EXPECT_FALSE(utilities->HasZuvTransformator(*test_support::exactLinearTof()));
}

TEST(TofInfo, ReadsTheGridAndTheConstantTermOfBothFamilies) {
  // The two models differ in each of the three values, so results left over from the first call
  // cannot pass the second check.
  const auto tof1 = makeTofTransformator(1000.0, 0.5, 0.25, 5e5, 0.0);
  const auto tof2 = createTransformator(Constants::makeSharedFunctionalTOF2Constants(0.75, 5e5, 0.0, 0.0, 0.0),
                                        test_support::tofGrid(2000.0, 0.25));
  double timeDelay = 0;
  double timeBase = 0;
  double c0 = 0;
  getTofInfo(*tof1, timeDelay, timeBase, c0);
  EXPECT_EQ(timeDelay, 1000.0);
  EXPECT_EQ(timeBase, 0.5);
  EXPECT_EQ(c0, 0.25);
  getTofInfo(*tof2, timeDelay, timeBase, c0);
  EXPECT_EQ(timeDelay, 2000.0);
  EXPECT_EQ(timeBase, 0.25);
  EXPECT_EQ(c0, 0.75);
}

TEST(TofInfo, RejectsOtherModels) {
  double timeDelay = 0;
  double timeBase = 0;
  double c0 = 0;
  // Each bad model has one suitable half: this one has TOF1 functional constants on a foreign
  // grid, the next has a TOF grid with foreign functional constants. The two messages tell which
  // half was refused.
  const test_support::ConstantsHolder otherGrid(Constants::makeSharedFunctionalTOF1Constants(0.0, 5e5, 0.0),
                                                std::make_shared<test_support::OtherPhysicalConstants>(), nullptr);
  EXPECT_THAT([&] { getTofInfo(otherGrid, timeDelay, timeBase, c0); },
              ThrowsMessage<std::runtime_error>(StrEq("No TOF physical constants available.")));
  const test_support::ConstantsHolder ftms(std::make_shared<test_support::FtmsModeConstants>(0),
                                           test_support::tofGrid(1000.0, 0.5), nullptr);
  EXPECT_THAT([&] { getTofInfo(ftms, timeDelay, timeBase, c0); },
              ThrowsMessage<std::runtime_error>(StrEq("Expected TOF1 or TOF2 functional constants.")));
  // The grid values are written before the functional constants are checked, so a throw can leave
  // the outputs partly filled; 1000 comes from the call that just failed.
  EXPECT_EQ(timeDelay, 1000.0);
}

TEST(TofUtilities, SetMainConstantsMakesANewTransformatorLikeTheOld) {
  const auto utilities = makeCalibrationTOFUtilities();
  auto like = test_support::exactLinearTof();
  // The offset shows that the new model takes over the old one's offset along with its grid, not
  // just the new constants.
  like->SetIndexOffset(2.0);
  const auto quadratic = utilities->SetMainCalibConstants(*like, 0.5, 2e6, 1e-4);
  double c0 = 0;
  double c1 = 0;
  double c2 = 0;
  utilities->GetMainCalibConstants(*quadratic, c0, c1, c2);
  EXPECT_EQ(c0, 0.5);
  EXPECT_EQ(c1, 2e6);
  EXPECT_EQ(c2, 1e-4);
  EXPECT_EQ(quadratic->GetIndexOffset(), 2.0);
  // With c2 = 1e-4 the result has to be of the quadratic class, since a linear model has no such
  // term.
  EXPECT_NE(dynamic_cast<const Transformation::CalibrationTransformatorTOFQuadratic*>(quadratic.get()), nullptr);
  const auto tof2 = createTransformator(Constants::makeSharedFunctionalTOF2Constants(0.0, 5e5, 0.0, 0.0, 0.0),
                                        test_support::tofGrid());
  // The five-constant form serves the TOF2 family. Even with c2 = c3 = 0 the cubic class is
  // expected here.
  const auto shifted = utilities->SetMainCalibConstants(*tof2, 0.5, 2e6, 0.0, 0.0, 0.25);
  double c3 = 0;
  double dm = 0;
  utilities->GetMainCalibConstants(*shifted, c0, c1, c2, c3, dm);
  EXPECT_EQ(dm, 0.25);
  EXPECT_NE(dynamic_cast<const Transformation::CalibrationTransformatorTOF2Cubic*>(shifted.get()), nullptr);
  // The overload decides the family: five constants need TOF2, three need TOF1, and a mismatch
  // throws instead of dropping or inventing constants. The messages are compared in full,
  // including the line break before the colon.
  EXPECT_THAT([&] { utilities->SetMainCalibConstants(*like, 0.0, 1.0, 0.0, 0.0, 0.0); },
              ThrowsMessage<std::invalid_argument>(StrEq(
                  "ovra::calibration::CalibrationTOFUtilities::SetMainCalibConstants(ICalibrationTransformatorPtr "
                  "transformer, double c0, double c1, double c2, double c3, double dm)\n: calibration transformer not "
                  "of type ICalibrationConstantsFunctionalTOF2Ptr.")));
  EXPECT_THAT([&] { utilities->SetMainCalibConstants(*tof2, 0.0, 1.0, 0.0); },
              ThrowsMessage<std::invalid_argument>(StrEq(
                  "ovra::calibration::CalibrationTOFUtilities::SetMainCalibConstants(ICalibrationTransformatorPtr "
                  "transformer, double c0, double c1, double c2)\n: calibration transformer not of type "
                  "ICalibrationConstantsFunctionalTOF1Ptr.")));
}

TEST(TofUtilities, GetMainConstantsNamesTheFamilyItExpected) {
  const auto utilities = makeCalibrationTOFUtilities();
  const auto tof1 = test_support::exactLinearTof();
  const auto tof2 = createTransformator(Constants::makeSharedFunctionalTOF2Constants(0.0, 5e5, 0.0, 0.0, 0.0),
                                        test_support::tofGrid());
  double c0 = 0;
  double c1 = 0;
  double c2 = 0;
  double c3 = 0;
  double dm = 0;
  // Whitespace is part of the expected texts: the five-constant message has two runs of twelve
  // tabs, the three-constant one a space and five tabs. Only the former ends in a full stop.
  const std::string twelveTabs(12, '\t');
  EXPECT_THAT([&] { utilities->GetMainCalibConstants(*tof2, c0, c1, c2); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("ovra::calibration::CalibrationTOFUtilities::GetMainCalibConstants( \t\t\t\t\t"
                        "ICalibrationTransformatorPtr transformer, double & c0, double & c1, double & c2)\n: "
                        "calibration transformer is not of type ICalibrationConstantsFunctionalTOF1Ptr")));
  EXPECT_THAT([&] { utilities->GetMainCalibConstants(*tof1, c0, c1, c2, c3, dm); },
              ThrowsMessage<std::invalid_argument>(StrEq(
                  "ovra::calibration::CalibrationTOFUtilities::GetMainCalibConstants(" + twelveTabs +
                  "ICalibrationTransformatorPtr transformer, double & c0, double & c1, double & c2, double & "
                  "c3, double & dm)\n: " +
                  twelveTabs + "calibration transformer is not of type ICalibrationConstantsFunctionalTOF2Ptr.")));
}

}  // namespace
}  // namespace ovra::calibration
