/*
 * These tests exercise a transformator with two stages: an inner linear TOF model turns indices
 * into flight times, and a set of polynomials turns flight times into m/z. Forward, the mass
 * polynomial corrects m/z, the time polynomial is taken at its root, and the offset T0 is added.
 * Backward needs a numeric inversion, so its results are compared within a relative tolerance. The
 * helpers build sets whose results can be worked out by hand. In this namespace a bare testing
 * means ovra::calibration::testing, which is why gmock names carry a leading ::testing.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/team_size_fixture.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/gron/calibration_transformator_gron2.h"
#include "calibration-core/transformation/gron_polynomial_fixture.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof_fixtures.h"
#include "calibration-core/utilities/parallel_for.h"

namespace ovra::calibration::Transformation {
namespace {

using ::testing::EndsWith;
using testing::polynomial;
using testing::PolynomialSet;
using ::testing::StartsWith;
using ::testing::StrEq;
using testing::TeamSize;
using ::testing::ThrowsMessage;

constexpr const char* kUnableToInvert = "Gron2 RawToMass: unable to invert polynomial.";
// Takes the place of the text above when a large batch fails, so the message alone no longer tells
// the cause.
constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";
constexpr double kInf = std::numeric_limits<double>::infinity();
// The inversion stops within a relative 1e-10 of the flight time.
constexpr double kRelativeTolerance = 1e-9;

// As mass polynomial it leaves m/z uncorrected; as global polynomial it means that no correction
// is undone on the way back.
std::shared_ptr<ICalibrationPolynomial> identity() { return polynomial({0, 1}, 0, 20000); }

// Flight time 5 + 2 sqrt(m) + T0 without mass correction; sqrt(m) from 10 to 100.
std::shared_ptr<PolynomialSet> plainSet(double timeOffset = 1) {
  // Coefficients come in rising order, then the argument range: 5 + 2x with x = sqrt(m), so the
  // range 10 to 100 covers m/z 100 to 10000.
  return std::make_shared<PolynomialSet>(polynomial({5, 2}, 10, 100), identity(), identity(), timeOffset);
}

// The corrected m/z is 1.001 m, and the global polynomial is not the identity.
std::shared_ptr<PolynomialSet> correctedSet() {
  // The third polynomial enters no expected value in these tests; its being other than the
  // identity is what lets a non-zero calibration mode undo the factor 1.001.
  return std::make_shared<PolynomialSet>(polynomial({5, 2}, 10, 100), polynomial({0, 1.001}, 0, 20000),
                                         polynomial({0, 1, 0.5}), 1);
}

// A set whose listed polynomial, values and parameters all differ.
std::shared_ptr<PolynomialSet> detailedSet() {
  auto set = plainSet();
  // Coefficients 1, 2, 3, range 4 to 5, first value 6: a swapped field would show in the
  // serialized forms.
  set->SetPolynomialList({polynomial({1, 2, 3}, 4, 5, 6)});
  set->setValues({0.25, 8});
  set->SetIntParameter(7);
  set->SetParameter(1.5);
  set->SetSecondTimeOffset(2);
  return set;
}

// The digitizer: flight time = 30 + index.
std::shared_ptr<ICalibrationTransformator> innerTof(double timeDelay = 30) {
  // The grid holds the delay and a step of 1, so at the default delay index 20 is flight time 50.
  return std::make_shared<CalibrationTransformatorTOFLinear>(testing::tof1(0, testing::kUnitSlope, 0),
                                                             testing::grid(timeDelay, 1));
}

// The default argument is evaluated at each call, so models built without a set do not share one.
CalibrationTransformatorGRON2 gron(std::shared_ptr<PolynomialSet> set = plainSet(), double timeDelay = 30) {
  return CalibrationTransformatorGRON2(std::move(set), innerTof(timeDelay));
}

// The expected value must not be 0. A NaN value gives NaN, for which the less-than checks are
// false, so it cannot pass as a match.
double relative(double value, double expected) { return std::fabs(value - expected) / std::fabs(expected); }

TEST(Gron2, FlightTimeFollowsTheTimePolynomialOfTheRootMass) {
  const auto model = gron();
  // The root of 400 is 20, and 5 + 2 * 20 + 1 = 46. Root 50 gives 106 in the same way, and root
  // 200 gives 406.
  EXPECT_DOUBLE_EQ(model.MassToRaw(400), 46);
  EXPECT_DOUBLE_EQ(model.MassToRaw(2500), 106);
  // Outside [10, 100] the time polynomial continues along its tangent, here the line itself.
  EXPECT_DOUBLE_EQ(model.MassToRaw(40000), 406);
  EXPECT_LT(relative(model.RawToMass(46.0), 400), kRelativeTolerance);
  EXPECT_LT(relative(model.RawToMass(106.0), 2500), kRelativeTolerance);
  // This form writes the mass through its second argument and reports success as its return value.
  double mass = 0;
  EXPECT_TRUE(model.RawToMass(46.0, mass));
  EXPECT_LT(relative(mass, 400), kRelativeTolerance);
}

TEST(Gron2, IdentityGlobalPolynomialRoundTripsInEveryCalibMode) {
  for (int mode : {0, 1}) {
    // With identity polynomials there is nothing to undo, so both modes must give back the mass
    // that went in.
    auto model = gron();
    model.SetCalibMode(mode);
    EXPECT_EQ(model.GetCalibMode(), mode);
    for (double m : {150.0, 400.0, 1234.5, 9000.0})
      EXPECT_LT(relative(model.RawToMass(model.MassToRaw(m)), m), kRelativeTolerance) << mode << " " << m;
  }
}

TEST(Gron2, WithoutGlobalPolynomialTheCorrectedMassIsReturned) {
  // The mass polynomial is not the identity, but the global one is: the
  // deviation bound stays 0 and no inversion of the correction is tried.
  auto model = gron(
      std::make_shared<PolynomialSet>(polynomial({5, 2}, 10, 100), polynomial({0, 1.001}, 0, 20000), identity(), 1));
  model.SetCalibMode(1);
  // Undoing the correction would give 400 instead of 1.001 * 400 = 400.4, a difference far above
  // the tolerance.
  EXPECT_LT(relative(model.RawToMass(model.MassToRaw(400)), 400.4), kRelativeTolerance);
}

TEST(Gron2, CorrectionIsUndoneOnlyOutsideCalibModeZero) {
  auto model = gron(correctedSet());
  EXPECT_DOUBLE_EQ(model.MassToRaw(400), 5 + 2 * std::sqrt(400.4) + 1);
  // In mode 0 the way back stops at the corrected m/z 400.4; in mode 1 it goes one step further,
  // to the original 400.
  EXPECT_LT(relative(model.RawToMass(model.MassToRaw(400)), 400.4), kRelativeTolerance);
  model.SetCalibMode(1);
  EXPECT_LT(relative(model.RawToMass(model.MassToRaw(400)), 400), kRelativeTolerance);
}

TEST(Gron2, InversionFailuresAreErrorsNotMasses) {
  auto model = gron(correctedSet());
  model.SetCalibMode(1);
  // The correction moves m/z 100000 by 100, beyond four times its largest deviation below 10000.
  EXPECT_THAT([&] { model.RawToMass(model.MassToRaw(100000)); },
              ThrowsMessage<std::runtime_error>(StrEq(kUnableToInvert)));
  // No root of the time polynomial gives a flight time below its value at 0.
  const auto plain = gron();
  // Taking T0 = 1 from 2.0 leaves 1 = 5 + 2x, so x would be -2, which is no square root of a mass.
  EXPECT_THAT([&] { plain.RawToMass(2.0); }, ThrowsMessage<std::runtime_error>(StrEq(kUnableToInvert)));
  double mass = 0;
  // The form with a bool result throws here too, so callers cannot rely on a false return alone.
  EXPECT_THAT([&] { plain.RawToMass(2.0, mass); }, ThrowsMessage<std::runtime_error>(StrEq(kUnableToInvert)));
  std::vector<double> few(10, 2.0);
  EXPECT_THAT([&] { plain.RawToMass(few); }, ThrowsMessage<std::runtime_error>(StrEq(kUnableToInvert)));
  // The batch of 10 still reports the inversion's own text, while the batch of 200 gets the
  // general one. A caller that compares messages has to allow for both.
  std::vector<double> many(200, 2.0);
  EXPECT_THAT([&] { plain.RawToMass(many); }, ThrowsMessage<std::runtime_error>(StrEq(kParallelFailure)));
}

TEST(Gron2, IndexConversionsGoThroughTheInnerModel) {
  // With T0 = 0 the mass of an index is ((30 + index - 5) / 2)^2: index 20 gives 22.5^2 = 506.25
  // and index 15 gives 20^2 = 400.
  const auto model = gron(plainSet(0));
  // Index 20 is flight time 50: 5 + 2 sqrt(m) = 50.
  EXPECT_DOUBLE_EQ(model.IndexToRaw(20), 50);
  EXPECT_DOUBLE_EQ(model.DIndexToRaw(20.5), 50.5);
  EXPECT_DOUBLE_EQ(model.RawToDIndex(50.5), 20.5);
  // The fractional index 20.5 is rounded up to 21, not cut to 20.
  EXPECT_EQ(model.RawToIndex(50.5), 21);
  EXPECT_LT(relative(model.DIndexToMass(20), 506.25), kRelativeTolerance);
  EXPECT_DOUBLE_EQ(model.MassToDIndex(506.25), 20);
  EXPECT_EQ(model.MassToIndex(506.25), 20);
  std::vector<double> masses{506.25, 400};
  std::vector<int> indices;
  model.MassToIndex(masses, indices);
  EXPECT_THAT(indices, ::testing::ElementsAre(20, 15));
  // The batch forms with one argument overwrite their input: masses becomes {20, 15} here, and the
  // next conversion turns it back into m/z.
  model.MassToDIndex(masses);
  EXPECT_DOUBLE_EQ(masses[1], 15);
  model.DIndexToMass(masses);
  EXPECT_LT(relative(masses[1], 400), kRelativeTolerance);
}

TEST(Gron2, NegativeIntegerIndicesAreRoundedOnlyInTheSingleAndRangeForms) {
  // Flight time = 30 + index, T0 = 0 and time = sqrt(m): m = (30 + index)^2.
  const auto model = gron(std::make_shared<PolynomialSet>(polynomial({0, 1}, 10, 100), identity(), identity(), 0));
  // Index -3 is converted as -2, as when one half is added and the sum -2.5 is cut toward zero, so
  // m = (30 - 2)^2 = 784.
  EXPECT_LT(relative(model.IndexToMass(-3), 28 * 28), kRelativeTolerance);
  std::vector<double> masses;
  // The list form takes -3 as it stands, which gives 27^2 = 729. The two forms therefore differ
  // for negative indices.
  model.IndexToMass(std::vector<int>{-3, 4}, masses);
  EXPECT_LT(relative(masses[0], 27 * 27), kRelativeTolerance);
  EXPECT_LT(relative(masses[1], 34 * 34), kRelativeTolerance);
  std::vector<double> range;
  // Both ends belong to the range, so -3 to 4 gives 8 masses, the first of them equal to the
  // single form's. A last index below the first is rejected.
  model.IndexToMass(-3, 4, range);
  ASSERT_EQ(range.size(), 8u);
  EXPECT_LT(relative(range[0], 28 * 28), kRelativeTolerance);
  EXPECT_LT(relative(range[7], 34 * 34), kRelativeTolerance);
  EXPECT_THROW(model.IndexToMass(5, 4, range), std::invalid_argument);
}

TEST(Gron2, ParallelBatchesAgreeWithSingleValues) {
  const auto model = gron();
  std::vector<double> masses;
  // The masses run from 100 to 9070, so their roots, 10 to about 95.2, stay inside the range of
  // the time polynomial.
  for (int i = 0; i < 300; ++i) masses.push_back(100 + 30.0 * i);
  std::vector<double> times;
  model.MassToRaw(masses, times);
  std::vector<double> back;
  model.RawToMass(times, back);
  ASSERT_EQ(back.size(), masses.size());
  for (std::size_t i = 0; i < masses.size(); ++i) {
    // Forward times must match to the last bit. The masses need only agree within the tolerance,
    // because the inversion is iterative and its last digits depend on where the search starts.
    EXPECT_EQ(times[i], model.MassToRaw(masses[i]));
    EXPECT_LT(relative(back[i], masses[i]), kRelativeTolerance) << masses[i];
  }
}

// Each thread starts its search from its last root; a NaN or infinite flight
// time must not leave a root there from which every later search fails.
TEST(Gron2, NonFiniteFlightTimesLeaveLaterConversionsOnTheTeamIntact) {
  // The 4 in kValues below stands for this team of four threads; change both together.
  const TeamSize team(4);
  const auto model = gron();
  // Enough values for the loop to give every thread of the team its share.
  constexpr auto kValues = static_cast<std::size_t>(4 * Functors::detail::kMinElementsPerThread);
  std::vector<double> masses(kValues);
  std::vector<double> times(kValues);
  for (std::size_t i = 0; i < kValues; ++i) {
    // Masses repeat from 100 to 25000. Those above 10000 have roots past 100, up to about 158, so
    // the tangent part of the time polynomial is searched as well.
    masses[i] = 100 + 25.0 * static_cast<double>(i % 997);
    // Times come from the formula instead of MassToRaw, so the check does not lean on the forward
    // conversion. For i = 0 the time is 5 + 2 * 10 + 1 = 26.
    times[i] = 5 + 2 * std::sqrt(masses[i]) + 1;
  }
  // One flight time in 101 is NaN or infinite, so that every block holds several.
  std::vector<double> poisoned = times;
  // Index 50 becomes NaN, 151 infinite, 252 NaN again, and so on in turn.
  for (std::size_t i = 50; i < kValues; i += 101)
    poisoned[i] = (i / 101) % 2 == 0 ? std::numeric_limits<double>::quiet_NaN() : kInf;
  // The call has to return without throwing in spite of the bad entries. What it stores for them
  // is not checked; the loop below skips them.
  model.RawToMass(poisoned);
  for (std::size_t i = 0; i < kValues; ++i) {
    if (i % 101 == 50) continue;
    // ASSERT ends the test at the first miss, where EXPECT could print a message for each of the
    // many values.
    ASSERT_LT(relative(poisoned[i], masses[i]), kRelativeTolerance) << i;
  }
  // Later batches on the same threads, and a single value on the calling thread.
  std::vector<double> back;
  // Finite times are converted again, first into a second vector and then in place, because a bad
  // root left behind by the call above could show up only in later calls.
  model.RawToMass(times, back);
  for (std::size_t i = 0; i < kValues; ++i) ASSERT_LT(relative(back[i], masses[i]), kRelativeTolerance) << i;
  std::vector<double> again = times;
  model.RawToMass(again);
  for (std::size_t i = 0; i < kValues; ++i) ASSERT_LT(relative(again[i], masses[i]), kRelativeTolerance) << i;
  EXPECT_LT(relative(model.RawToMass(times[0]), masses[0]), kRelativeTolerance);
}

TEST(Gron2, MassRangesNeedADisabledGlobalPolynomial) {
  const auto plain = gron();
  // Without a correction, nothing limits the mass axis: both ranges reach from 0 to infinity.
  EXPECT_EQ(plain.monotonicMassRange(500), std::make_pair(0.0, kInf));
  EXPECT_EQ(plain.usableMassRange(500, 1e-3), std::make_pair(0.0, kInf));
  EXPECT_THAT([&] { plain.monotonicMassRange(-1); },
              ThrowsMessage<std::runtime_error>(StrEq("m0 argument out of expected range.")));
  const auto corrected = gron(correctedSet());
  // The argument -1 is out of range here too, yet the message names the global polynomial, so that
  // check comes first.
  EXPECT_THAT([&] { corrected.monotonicMassRange(-1); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Gron2: monotonicMassRange() available only for disabled global polynomial.")));
}

TEST(Gron2, GlobalPolynomialNeedsTwoCoefficients) {
  const auto bad = std::make_shared<PolynomialSet>(polynomial({5, 2}, 10, 100), identity(), polynomial({0}), 1);
  EXPECT_THAT([&] { gron(bad); }, ThrowsMessage<std::runtime_error>(StrEq("Bad global-poly coefficients.")));
  const auto model = gron();
  // GetPolynomial gives access to the set the model works with, not to a copy. The change below
  // therefore reaches the model, which checks the coefficients again when the range is asked for.
  auto held = std::dynamic_pointer_cast<PolynomialSet>(model.GetPolynomial());
  held->SetGlobalPolynomial(polynomial({0}));
  EXPECT_THAT([&] { model.monotonicMassRange(1); },
              ThrowsMessage<std::runtime_error>(StrEq("Bad global-poly coefficients.")));
}

TEST(Gron2, PolynomialParametersRebuildTheModel) {
  auto model = gron();
  const auto held = std::dynamic_pointer_cast<PolynomialSet>(model.GetPolynomial());
  // The count is taken now so that the check below does not depend on refreshes made while the
  // model was built.
  const int refreshes = held->refreshes();
  // The first value becomes the parent mass of the set. The second acts as T0 and is also stored
  // as the second time offset, so m/z 400 now gives 5 + 40 + 3 = 48.
  model.SetPolynomialParameters(7, 3);
  EXPECT_EQ(model.GetPolynomialParameter(), 7);
  EXPECT_EQ(model.GetPolynomialTimeOffset(), 3);
  EXPECT_EQ(held->GetSecondTimeOffset(), 3);
  EXPECT_EQ(held->GetParentMass(), 7);
  EXPECT_DOUBLE_EQ(model.MassToRaw(400), 48);
  model.SetPolynomialIntParameter(9);
  EXPECT_EQ(model.GetPolynomialIntParameter(), 9);
  // Each of the two setter calls refreshes the set once.
  EXPECT_EQ(held->refreshes(), refreshes + 2);
}

TEST(Gron2, SetPolynomialTakesACopyOfATofTofSet) {
  auto model = gron();
  const auto replacement = plainSet(11);
  model.SetPolynomial(replacement);
  // The comparison is between pointers: the model must hold another object, though one with the
  // same T0 = 11, as 5 + 40 + 11 = 56 shows.
  EXPECT_NE(model.GetPolynomial(), replacement);
  EXPECT_DOUBLE_EQ(model.MassToRaw(400), 56);
  EXPECT_THROW(model.SetPolynomial(nullptr), std::invalid_argument);
  // It implements the GRON interface but not the GRON2 one, so being some GRON polynomial is not
  // enough for SetPolynomial.
  struct NotASet : ICalibrationPolynomialGRON, testing::Polynomial {
    NotASet() : Polynomial({}, 0, 1) {}
    std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<NotASet>(*this); }
  };
  EXPECT_THROW(model.SetPolynomial(std::make_shared<NotASet>()), std::invalid_argument);
  EXPECT_THROW(CalibrationTransformatorGRON2(nullptr, innerTof()), std::invalid_argument);
  EXPECT_THAT([] { CalibrationTransformatorGRON2(plainSet(), nullptr); },
              ThrowsMessage<std::invalid_argument>(StrEq("clone expects a non-null pointer")));
}

TEST(Gron2, OffsetsAndConstantsAreTheInnerModels) {
  auto model = gron();
  // The offset counts in indices and is added before the grid applies: index 0 becomes 2, at
  // flight time 30 + 2 = 32.
  model.SetIndexOffset(2);
  EXPECT_EQ(model.GetIndexOffset(), 2);
  EXPECT_DOUBLE_EQ(model.IndexToRaw(0), 32);
  // The offset moves into the delay, 30 + 2 * 1 = 32, and goes back to 0, so indices keep their
  // flight times.
  model.AssimilateIndexOffset();
  EXPECT_EQ(model.GetIndexOffset(), 0);
  EXPECT_DOUBLE_EQ(model.IndexToRaw(0), 32);
  EXPECT_TRUE(model.GetPhysicalConstants()->Equals(testing::grid(32, 1)));
  EXPECT_TRUE(model.GetFunctionalConstants()->Equals(testing::tof1(0, testing::kUnitSlope, 0)));
  EXPECT_EQ(model.GetMeasurementModeInfo(), nullptr);
  EXPECT_THAT([&] { model.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 1, 0, 1)); },
              ThrowsMessage<std::runtime_error>(StrEq("Gron2 transformator does not have measurement modes.")));
  EXPECT_EQ(model.GetTransformatorStrategy(), 10);
  EXPECT_EQ(model.GetCalibrationTypeWord(), 8);
}

TEST(Gron2, EqualityComparesTheGridAndTheSet) {
  const auto model = gron();
  auto same = gron();
  // Calibration mode and index offset take no part in equality. T0 and the delay do, as the
  // comparisons below show.
  same.SetCalibMode(3);
  same.SetIndexOffset(5);
  EXPECT_TRUE(model.Equals(same));
  EXPECT_FALSE(model.Equals(gron(plainSet(2))));
  EXPECT_FALSE(model.Equals(gron(plainSet(), 31)));
  EXPECT_FALSE(model.Equals(*innerTof()));
}

TEST(Gron2, ClonesKeepTheCalibModeAndConvertAlike) {
  auto model = gron(correctedSet());
  model.SetCalibMode(1);
  const auto clone = cloneAs<ICalibrationTransformator>(model);
  EXPECT_EQ(clone->GetCalibMode(), 1);
  EXPECT_TRUE(clone->Equals(model));
  EXPECT_DOUBLE_EQ(clone->MassToRaw(400), model.MassToRaw(400));
  EXPECT_LT(relative(clone->RawToMass(model.MassToRaw(400)), 400), kRelativeTolerance);
}

TEST(Gron2, WidthWindowsUseTheModelsOwnConversions) {
  const auto model = gron(plainSet(0));
  // m/z 506.25 is index 20; the window [17, 23] holds flight times 47 to 53.
  const double expected = std::pow((53 - 5) / 2.0, 2) - std::pow((47 - 5) / 2.0, 2);
  EXPECT_LT(relative(model.IndexWidthToMass(506.25, 6), expected), kRelativeTolerance);
}

TEST(Gron2, DataTextHoldsTheInnerConstantsAndTheSetTwice) {
  auto set = detailedSet();
  auto model = gron(set);
  model.SetCalibMode(1);
  // In the listed polynomial, 3 is the number of coefficients, 1 2 3 are the coefficients, and the
  // first value 6 comes ahead of the range 4 5. The block ends with a blank, so the second copy
  // can follow directly.
  const std::string block =
      "V1.0CGron2CalibrationConstants V3.0CTOFCalibrationConstants 30 1 0 1000000000000 0 -1 "
      "1 V1.0CCalibPolynomial V1.0VectorDouble 3 1 2 3 6 4 5 "
      "V1.0CCalibPolynomial V1.0VectorDouble 2 0 1 0 0 20000 "
      "V1.0VectorDouble 2 0.25 8 "
      "7 1 2 1 1.5 "
      "V1.0CCalibPolynomial V1.0VectorDouble 2 5 2 0 10 100 "
      "V1.0CCalibPolynomial V1.0VectorDouble 2 0 1 0 0 20000 "
      "1 2 "
      "1 1 1 1 ";
  // The text starts non-empty to show that serialization appends and does not replace.
  std::string text = "x";
  model.SerializeDataToString(text);
  EXPECT_EQ(text, "x" + block + block);
  EXPECT_EQ(model.GetConstantsTag(), "V1.0CGron2CalibrationConstants");
}

TEST(Gron2, LegacyRecordLaysOutHeaderPolynomialsAndValues) {
  auto set = detailedSet();
  set->SetIntValueA(-4);
  set->SetIntValueB(12);
  auto model = gron(set);
  model.SetCalibMode(1);
  std::vector<unsigned char> blob{0xAB};
  model.SerializeToBlob(blob);
  // Header 100, global block 32 + 16, one list block 32 + 24, two values 16.
  ASSERT_EQ(blob.size(), 1u + 220u);
  const unsigned char* record = blob.data() + 1;
  // The record starts one byte into the buffer, so its doubles are not aligned and have to be
  // copied out. The value passed in only selects the type to read.
  const auto at = [&](std::size_t offset, auto value) {
    std::memcpy(&value, record + offset, sizeof value);
    return value;
  };
  EXPECT_EQ(at(0, 0.0), 30);
  EXPECT_EQ(at(8, 0.0), 1);
  EXPECT_EQ(at(16, 0.0), 0);
  EXPECT_EQ(at(24, 0.0), 1);
  EXPECT_EQ(at(32, 0.0), 0);
  EXPECT_EQ(at(40, 0.0), 1.5);
  EXPECT_EQ(at(48, 0.0), 2);
  EXPECT_EQ(at(56, 0.0), 1);
  EXPECT_EQ(at(64, std::int32_t{}), 7);
  EXPECT_EQ(at(68, std::int32_t{}), 1);
  EXPECT_EQ(at(72, std::int32_t{}), -4);
  EXPECT_EQ(at(76, std::int32_t{}), 12);
  EXPECT_EQ(at(80, std::uint8_t{}), 1);
  EXPECT_EQ(at(84, std::uint16_t{}), 1);
  EXPECT_EQ(at(86, std::uint16_t{}), 2);
  // These offsets count from the start of the record: 100 for the global block, 100 + 48 = 148 for
  // the listed one, 148 + 56 = 204 for the values.
  EXPECT_EQ(at(88, std::int32_t{}), 100);
  EXPECT_EQ(at(92, std::int32_t{}), 148);
  EXPECT_EQ(at(96, std::int32_t{}), 204);
  // The global block, then the listed one.
  EXPECT_EQ(at(100 + 16, 0.0), 20000);
  // A block keeps its coefficient count at 26 and, at 28, where its coefficients start, counted
  // from the block itself. Coefficient 1 is therefore at 32 + 8 = 40.
  EXPECT_EQ(at(100 + 26, std::uint16_t{}), 2);
  EXPECT_EQ(at(100 + 28, std::int32_t{}), 32);
  EXPECT_EQ(at(100 + 40, 0.0), 1);
  // A block opens with the first value, then the lower and upper end of the range at 8 and 16. Its
  // third coefficient is at 32 + 2 * 8 = 48.
  EXPECT_EQ(at(148, 0.0), 6);
  EXPECT_EQ(at(148 + 8, 0.0), 4);
  EXPECT_EQ(at(148 + 26, std::uint16_t{}), 3);
  EXPECT_EQ(at(148 + 48, 0.0), 3);
  EXPECT_EQ(at(204, 0.0), 0.25);
  EXPECT_EQ(at(212, 0.0), 8);
}

TEST(Gron2, LegacyRecordOfEmptyListsHasZeroOffsets) {
  std::vector<unsigned char> blob;
  gron().SerializeToBlob(blob);
  // The header of 100 bytes and the global block of 48 are still written; only the list and the
  // values drop out, and their offsets are 0 instead of pointing at the end.
  ASSERT_EQ(blob.size(), 148u);
  std::int32_t offsets[2];
  std::memcpy(offsets, blob.data() + 92, sizeof offsets);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 0);
}

TEST(Gron2, Description) {
  const std::string text = gron().ToString();
  // Only the two ends are compared, so the wording of the inner constants may change without
  // breaking this test. The closing part comes from the fixture's own ToString.
  EXPECT_THAT(text, StartsWith("CalibrationTransformatorGRON2[ V1.0CGron2CalibrationConstants\n"
                               "\tCalibrationTransformatorTOFLinear[ "));
  EXPECT_THAT(text, EndsWith("\t]\n\n\tPolynomialSet\n]\n"));
}

TEST(Gron2, MakersForTheFactory) {
  const auto model = gron(plainSet(4));
  // Taking the set out of one model and joining it to a new inner model with the same constants
  // must give an equal model.
  const auto set = tofTofPolynomial(model);
  ASSERT_NE(set, nullptr);
  const auto made = makeTofTofTransformator(set, std::make_unique<CalibrationTransformatorTOFLinear>(
                                                     testing::tof1(0, testing::kUnitSlope, 0), testing::grid(30, 1)));
  EXPECT_TRUE(made->Equals(model));
  // A model of another type ends in bad_cast, while a plain polynomial handed to the maker below
  // ends in invalid_argument.
  EXPECT_THROW(tofTofPolynomial(*innerTof()), std::bad_cast);
  EXPECT_THROW(makeTofTofTransformator(testing::polynomial({0, 1}), cloneAs<ICalibrationTransformator>(*innerTof())),
               std::invalid_argument);
}

}  // namespace
}  // namespace ovra::calibration::Transformation
