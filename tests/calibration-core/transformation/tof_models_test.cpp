/*
 * Pins down the numeric behaviour of the five TOF and TOF2 transformators: conversions between
 * mass, raw time and index, error reporting, cloning, equality and text output. Models are built
 * from small constants, mostly with the unit slope and the identity grid, so that expected values
 * can be worked out by hand as t = c0 + x + c2 * x^2 + c3 * x^3 with x = sqrt(mass + c4). Law
 * checks run both ways through expectLaw, while failures go through errorOf, which turns the
 * exception class and its text into one comparable string. The cubic inverse is approximate and
 * gets its own expected numbers.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/temperature_compensation_constants.h"
#include "calibration-core/team_size_fixture.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/tof/tof_mass_ranges.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_linear.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_quadratic.h"
#include "calibration-core/transformation/tof_fixtures.h"

namespace ovra::calibration::Transformation {
namespace {

using testing::errorOf;
using testing::grid;
using testing::kUnitSlope;
using ::testing::StartsWith;
using testing::TeamSize;
using testing::tof1;
using testing::tof2;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The model's own text when the root needed for the inverse is not real; errorOf puts "logic: " in
// front of it.
constexpr const char* kComplex =
    "complex valued solution in computation due to invalid calibration constants/value range";
// A batch run in parallel reports this general text instead of the model's own, and as a runtime
// error, so the two paths can be told apart.
constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";

// One point of a law, read in both directions, so it suits only masses that the inverse maps back
// to themselves.
struct MassTime {
  double mass, time;
};

// Both directions of a law at points worked out by hand.
void expectLaw(const ICalibrationTransformator& model, std::initializer_list<MassTime> points) {
  for (const auto& p : points) {
    // EXPECT_DOUBLE_EQ tolerates 4 units in the last place, which absorbs the rounding of square
    // roots and of constants such as 0.1.
    EXPECT_DOUBLE_EQ(model.MassToRaw(p.mass), p.time) << "mass " << p.mass;
    EXPECT_DOUBLE_EQ(model.RawToMass(p.time), p.mass) << "time " << p.time;
  }
}

// With c1 = 2.5e11 the slope is sqrt(1e12 / 2.5e11) = 2, so mass 9 gives 2 * 3 = 6. Negative
// masses mirror this: -9 gives -6.
TEST(TofLinear, FollowsTheSquareRootLawOnBothSides) {
  const CalibrationTransformatorTOFLinear model(tof1(0, 2.5e11, 0), grid());
  expectLaw(model, {{9, 6}, {-9, -6}, {0, 0}});
  // -0.0 compares equal to 0.0, so only the sign bit shows that time 0 gives a positive zero.
  EXPECT_FALSE(std::signbit(model.RawToMass(0.0)));
  double mass = 1;
  // An infinite c1 makes the slope 0. The form with an output argument still reports success; the
  // resulting mass is left unchecked.
  EXPECT_TRUE(CalibrationTransformatorTOFLinear(tof1(0, kInf, 0), grid()).RawToMass(1.0, mass));
}

// Raw time is delay + base * index: 2 + 0.5 * 8 = 6, and with unit slope the mass is 6^2 = 36.
TEST(TofLinear, IndexRelationFollowsTheGridAndTheOffset) {
  CalibrationTransformatorTOFLinear model(tof1(0, kUnitSlope, 0), grid(2.0, 0.5));
  EXPECT_DOUBLE_EQ(model.DIndexToRaw(8.0), 6.0);
  EXPECT_DOUBLE_EQ(model.RawToDIndex(6.0), 8.0);
  EXPECT_DOUBLE_EQ(model.DIndexToMass(8.0), 36.0);
  EXPECT_DOUBLE_EQ(model.MassToDIndex(36.0), 8.0);
  // The offset is added to integer indices before the grid applies, so index 5 now stands for 5 +
  // 3 = 8 and again gives time 6.
  model.SetIndexOffset(3);
  EXPECT_DOUBLE_EQ(model.IndexToRaw(5), 6.0);
  EXPECT_DOUBLE_EQ(model.IndexToMass(5), 36.0);
  // Assimilation resets the offset to 0 yet index 5 must still give 6, so the shift has to move
  // into the grid: a delay of 3.5 gives 3.5 + 0.5 * 5 = 6.
  model.AssimilateIndexOffset();
  EXPECT_EQ(model.GetIndexOffset(), 0);
  EXPECT_DOUBLE_EQ(model.IndexToRaw(5), 6.0);
}

// The rule is to add 0.5 and cut off the fraction. -1.6 becomes -1.1 and then -1, not -2, while
// 2.5 becomes 3.0 and stays 3.
TEST(TofLinear, IntegerIndexRoundsHalfUpAndTruncatesTowardZero) {
  const CalibrationTransformatorTOFLinear model(tof1(0, kUnitSlope, 0), grid());
  // NaN and values outside the int range must give INT_MIN, since converting them directly to int
  // is undefined behaviour in C++.
  const struct {
    double raw;
    int index;
  } cases[] = {{-0.7, 0}, {-1.6, -1}, {2.5, 3}, {2.49, 2}, {kNaN, INT_MIN}, {1e10, INT_MIN}, {-1e10, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(model.RawToIndex(c.raw), c.index) << c.raw;
  std::vector<int> indices;
  // The batch form has to round like the single-value form, so it repeats three of the cases
  // above.
  model.RawToIndex({-0.7, -1.6, 2.5}, indices);
  EXPECT_EQ(indices, (std::vector<int>{0, -1, 3}));
}

// Both width functions take a mass as the centre, even where the width is in indices. A window
// that would start before index 0 is shifted, keeping its width, rather than cut off.
TEST(TofLinear, WindowsNearTheStartOfTheGridAreMovedInside) {
  const CalibrationTransformatorTOFLinear model(tof1(0, kUnitSlope, 0), grid());
  // Index 1 +- 2 would start below 0: measured from 0 to 4 instead.
  EXPECT_DOUBLE_EQ(model.IndexWidthToMass(1.0, 4.0), 16.0);
  // Mass 100 lies at index 10, so the window runs from index 8 to 12, or from mass 64 to 144.
  EXPECT_DOUBLE_EQ(model.IndexWidthToMass(100.0, 4.0), 144.0 - 64.0);
  // Mass 1 +- 2 starts below the mass of index 0: measured from 0 to 4.
  EXPECT_DOUBLE_EQ(model.MassWidthToIndex(1.0, 4.0), 2.0);
  // The window from mass 81 to 119 lies fully inside the grid, so its ends convert directly to
  // indices 9 and sqrt(119).
  EXPECT_DOUBLE_EQ(model.MassWidthToIndex(100.0, 38.0), std::sqrt(119.0) - 9.0);
}

TEST(TofLinear, ConstantsAreClonedOnTheWayInAndOut) {
  const auto functional = tof1(0, kUnitSlope, 0);
  CalibrationTransformatorTOFLinear model(functional, grid());
  // Changes the caller's object after construction. A model sharing it would now add 5 to the time
  // of mass 4 instead of giving 2.
  functional->SetC0(5);
  EXPECT_DOUBLE_EQ(model.MassToRaw(4), 2.0);
  const auto first = model.GetFunctionalConstants();
  const auto second = model.GetFunctionalConstants();
  // Each getter call hands out a fresh copy: different pointers, equal content. Editing a returned
  // object therefore does not reconfigure the model.
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->Equals(second));
  model.SetCalibMode(7);
  EXPECT_EQ(model.GetFunctionalConstants()->GetCalibMode(), 7);
  // The copy taken before SetCalibMode keeps its old mode, so callers need to fetch the constants
  // again after a change.
  EXPECT_NE(first->GetCalibMode(), 7);
  EXPECT_EQ(model.GetTransformatorStrategy(), 1);

  model.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 0, 0, 0));
  // The mode info is copied on the way out as well, but unlike the constants it may be null, which
  // the next lines check.
  EXPECT_NE(model.GetMeasurementModeInfo(), model.GetMeasurementModeInfo());
  model.SetMeasurementModeInfo(nullptr);
  EXPECT_EQ(model.GetMeasurementModeInfo(), nullptr);
}

// Either missing argument stops construction with the same logic error from the clone step, so no
// model exists without both sets of constants.
TEST(TofModels, RejectMissingConstants) {
  const auto check = [](auto build) { EXPECT_EQ(errorOf(build), "logic: clone expects a non-null pointer"); };
  check([] { CalibrationTransformatorTOFLinear(nullptr, grid()); });
  check([] { CalibrationTransformatorTOFQuadratic(tof1(0, 1, 0), nullptr); });
  check([] { CalibrationTransformatorTOF2Cubic(nullptr, nullptr); });
}

// Equality compares the concrete class and both sets of constants. The index offset is left out,
// so two equal models can still map the same integer index to different masses.
TEST(TofModels, EqualityLooksAtClassAndConstantsOnly) {
  CalibrationTransformatorTOFLinear linear(tof1(1, 2, 0), grid());
  CalibrationTransformatorTOFLinear shifted(tof1(1, 2, 0), grid());
  shifted.SetIndexOffset(4);
  EXPECT_TRUE(linear.Equals(shifted));
  EXPECT_FALSE(linear.Equals(CalibrationTransformatorTOFLinear(tof1(1, 2.5, 0), grid())));
  EXPECT_FALSE(linear.Equals(CalibrationTransformatorTOFLinear(tof1(1, 2, 0), grid(1))));
  // With c2 = 0 the quadratic model describes the same law as the linear one, yet the differing
  // class alone makes them unequal.
  EXPECT_FALSE(linear.Equals(CalibrationTransformatorTOFQuadratic(tof1(1, 2, 0), grid())));
  const CalibrationTransformatorTOF2Linear tof2Linear(tof2(1, 2, 0, 0, 0), grid());
  EXPECT_TRUE(tof2Linear.Equals(CalibrationTransformatorTOF2Linear(tof2(1, 2, 0, 0, 0), grid())));
  EXPECT_FALSE(tof2Linear.Equals(CalibrationTransformatorTOF2Cubic(tof2(1, 2, 0, 0, 0), grid())));
}

TEST(TofModels, CloneKeepsOffsetAndConversions) {
  CalibrationTransformatorTOF2Cubic model(tof2(500, 1.1e6, 0.5, 0.001, 0), grid(10, 0.25));
  model.SetIndexOffset(3);
  const auto clone = cloneAs<ICalibrationTransformator>(model);
  EXPECT_EQ(clone->GetIndexOffset(), 3);
  // Compares with exact equality instead of a tolerance: a clone must compute from the same
  // values, not merely from similar ones.
  for (const double d : {0.0, 100.5, 40000.0}) EXPECT_EQ(clone->DIndexToMass(d), model.DIndexToMass(d));
  EXPECT_TRUE(clone->Equals(model));
}

// The type word depends on the family, on whether the constants are temperature compensated and on
// the measurement mode info. The mode does not add a fixed amount: it turns 1 into 4, but 3 into
// 2.
TEST(TofModels, ReportTheirFamilyTypeWords) {
  using Compensated = Constants::CalibrationConstantsFunctionalTOF1TemperatureCompensation;
  CalibrationTransformatorTOFLinear plain(tof1(0, 1, 0), grid());
  EXPECT_EQ(plain.GetCalibrationTypeWord(), 1);
  plain.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 0, 0, 0));
  EXPECT_EQ(plain.GetCalibrationTypeWord(), 4);
  CalibrationTransformatorTOFQuadratic compensated(
      std::make_shared<Compensated>(0, 1, 0.1, std::vector<double>{20}, std::vector<double>{1}, 1), grid());
  EXPECT_EQ(compensated.GetCalibrationTypeWord(), 3);
  EXPECT_EQ(compensated.GetTransformatorStrategy(), 9);
  compensated.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 0, 0, 0));
  EXPECT_EQ(compensated.GetCalibrationTypeWord(), 2);

  CalibrationTransformatorTOF2Quadratic second(tof2(0, 1, 0.1, 0, 0), grid());
  EXPECT_EQ(second.GetCalibrationTypeWord(), 9);
  second.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 0, 0, 0));
  EXPECT_EQ(second.GetCalibrationTypeWord(), 11);
  EXPECT_EQ(second.GetConstantsTag(), "V1.0CTOF2CalibrationConstants");
  EXPECT_EQ(plain.GetConstantsTag(), "V3.0CTOFCalibrationConstants");
}

// One block is the tag, then the physical and then the functional constants, although the
// constructor takes them the other way round. Readers of this text depend on the order, the
// repetition and the closing blank.
TEST(TofModels, ConstantsTextIsWrittenTwiceThenABlank) {
  const auto functional = std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(1, 2, 0);
  const auto physical = std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(3, 4);
  std::string block = "V3.0CTOFCalibrationConstants ";
  physical->Serialize(block);
  functional->Serialize(block);

  // Starts with existing text to show that serialization appends to the caller's string.
  std::string out = "kept ";
  CalibrationTransformatorTOFLinear(functional, physical).SerializeDataToString(out);
  EXPECT_EQ(out, "kept " + block + block + " ");

  std::string compensated;
  CalibrationTransformatorTOF2Linear(
      std::make_shared<Constants::CalibrationConstantsFunctionalTOF2TemperatureCompensation>(
          1, 2, 0, 0, 0, std::vector<double>{20}, std::vector<double>{1}, 1),
      physical)
      .SerializeDataToString(compensated);
  // Compensated constants put their own tag in front of the plain family tag, so both appear one
  // after the other at the start.
  EXPECT_THAT(compensated,
              StartsWith("V1.0CTOF2TemperatureCompensatedCalibrationConstants V1.0CTOF2CalibrationConstants "));
}

// TOF constants without a text form.
class BareFunctional final : public ICalibrationConstantsFunctionalTOF1 {
 public:
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<BareFunctional>(*this); }
  int GetCalibMode() const override { return -1; }
  void SetCalibMode(const int&) override {}
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional>) const override { return false; }
  int GetTransformatorStrategy() const override { return 1; }
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return ""; }
  double GetConstantTerm() const override { return 0; }
  void SetConstantTerm(const double&) override {}
  double GetLinearTerm() const override { return 1; }
  void SetLinearTerm(const double&) override {}
  double GetQuadraticTerm() const override { return 0; }
  void SetQuadraticTerm(const double&) override {}
  bool IsQuadraticFlagSet() const override { return false; }
  double GetSquaredLinearTerm() const override { return 1; }
  double GetC0() const override { return 0; }
  void SetC0(const double&) override {}
  double GetC1() const override { return kUnitSlope; }
  void SetC1(const double&) override {}
  double GetC2() const override { return 0; }
  void SetC2(const double&) override {}
};

// Describes the identity grid through both interfaces: a0 = 0 and a1 = 1 agree with delay 0 and
// base 1, so a model can be built from it and only the text output fails.
class BarePhysical final : public ICalibrationConstantsPhysicalTOF, public ICalibrationConstantsPhysicalLinear {
 public:
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<BarePhysical>(*this); }
  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical>) const override { return false; }
  void AdaptRawIndexTransform(double, double) override {}
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return ""; }
  double GetA0() const override { return 0; }
  double GetA1() const override { return 1; }
  double GetTimeDelay() const override { return 0; }
  void SetTimeDelay(const double&) override {}
  double GetTimeBase() const override { return 1; }
  void SetTimeBase(const double&) override {}
};

// The functional constants are checked first, and nothing is written before both pass.
TEST(TofModels, ConstantsWithoutATextFormFailBeforeAnythingIsWritten) {
  // In the first row neither set can be written, and the functional message must win, which fixes
  // the order of the checks.
  const struct {
    std::shared_ptr<ICalibrationConstantsFunctionalTOF1> functional;
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical;
    const char* message;
  } cases[] = {
      {std::make_shared<BareFunctional>(), std::make_shared<BarePhysical>(), "Functional constants not serializable."},
      {std::make_shared<BareFunctional>(), grid(), "Functional constants not serializable."},
      {tof1(0, kUnitSlope, 0), std::make_shared<BarePhysical>(), "Physical constants not serializable."},
  };
  for (const auto& c : cases) {
    const CalibrationTransformatorTOFLinear model(c.functional, c.physical);
    std::string out = "kept";
    EXPECT_THAT([&] { model.SerializeDataToString(out); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq(c.message)));
    // Output already present must survive a failure, so both checks have to come before the first
    // append.
    EXPECT_EQ(out, "kept");
  }
}

// Here the functional constants come before the physical ones, the reverse of the serialized
// block.
TEST(TofModels, DescriptionListsConstantsThenOffset) {
  const auto functional = tof1(0, 1, 0);
  const auto physical = grid();
  const CalibrationTransformatorTOFLinear model(functional, physical);
  EXPECT_EQ(model.ToString(), "CalibrationTransformatorTOFLinear[ V3.0CTOFCalibrationConstants\n" +
                                  functional->ToString() + physical->ToString() + "\tIndex offset[0] \n\t]\n");
}

// With c2 = 0.1 mass 4 gives 2 + 0.1 * 4 = 2.4. Below the offset c0 the curve is rotated about
// that point, so -4 gives exactly -2.4.
TEST(TofQuadratic, ContinuesPointSymmetricallyBelowTheOffset) {
  const CalibrationTransformatorTOFQuadratic model(tof1(0, kUnitSlope, 0.1), grid());
  expectLaw(model, {{4, 2.4}, {-4, -2.4}});
  EXPECT_EQ(model.RawToMass(0.0), 0.0);
  EXPECT_FALSE(std::signbit(model.RawToMass(0.0)));
  EXPECT_TRUE(std::isnan(model.RawToMass(kNaN)));
  double mass = 0;
  // NaN input is not treated as a failure: the call returns true and passes the NaN on, so callers
  // cannot rely on the return value to filter it.
  EXPECT_TRUE(model.RawToMass(kNaN, mass));
  EXPECT_TRUE(std::isnan(mass));
}

// With c2 = -0.1 the time peaks at 2.5. Time 3 needs the root of 1 - 4 * 0.1 * 3 = -0.2 and so has
// no mass.
TEST(TofQuadratic, TimesWithoutAMassFailByForm) {
  const CalibrationTransformatorTOFQuadratic model(tof1(0, kUnitSlope, -0.1), grid());
  EXPECT_EQ(errorOf([&] { model.RawToMass(3.0); }), std::string("logic: ") + kComplex);
  double mass = 42;
  // This form reports the missing mass through its return value and leaves the output argument as
  // it was, hence the 42.
  EXPECT_FALSE(model.RawToMass(3.0, mass));
  EXPECT_EQ(mass, 42);

  // 150 values are enough for the parallel path and 10 stay on the serial one, so the same bad
  // value surfaces as two different kinds of error.
  std::vector<double> many(150, 1.0), few(10, 1.0);
  many[70] = few[5] = 3.0;
  EXPECT_EQ(errorOf([&] { model.RawToMass(many); }), std::string("runtime: ") + kParallelFailure);
  EXPECT_EQ(errorOf([&] { model.RawToMass(few); }), std::string("logic: ") + kComplex);

  // A negative linear term enters the discriminant as itself.
  const CalibrationTransformatorTOFQuadratic negative(tof1(0, -kUnitSlope, 0.1), grid());
  // Mass 4 gives -2 + 0.1 * 4 = -1.6. On the way back -1 takes the place of the 1, and a term of
  // size 4 * 0.1 * 1.6 = 0.64 cannot lift it to 0.
  EXPECT_DOUBLE_EQ(negative.MassToRaw(4), -1.6);
  EXPECT_EQ(errorOf([&] { negative.RawToMass(-1.6); }), std::string("logic: ") + kComplex);
}

TEST(TofQuadratic, MonotonicRangeEndsWhereTheTimePeaks) {
  const CalibrationTransformatorTOFQuadratic rising(tof1(0, kUnitSlope, 0.1), grid());
  EXPECT_EQ(rising.monotonicMassRange(4), std::make_pair(0.0, kInf));
  EXPECT_EQ(rising.usableMassRange(4, 1e-9), std::make_pair(0.0, kInf));

  // The time x - 0.1 * x^2 peaks at x = 1 / 0.2 = 5, so the range around mass 4 ends at mass 25.
  const auto [lower, upper] =
      CalibrationTransformatorTOFQuadratic(tof1(0, kUnitSlope, -0.1), grid()).monotonicMassRange(4);
  EXPECT_EQ(lower, 0.0);
  EXPECT_NEAR(upper, 25.0, 1e-9);
  // The starting mass must itself lie in the range where the law is defined; without a shift that
  // excludes masses below 0.
  EXPECT_EQ(errorOf([&] { rising.monotonicMassRange(-1); }),
            "runtime: Mass->time mapping not defined for specified value of 'm0'");
}

TEST(ClampMonotonicRange, StepsInwardUntilTheRoundTripWorks) {
  const CalibrationTransformatorTOFQuadratic peaked(tof1(0, kUnitSlope, -0.1), grid());
  // A range of a single point is valid and comes back unchanged.
  EXPECT_EQ(clampMonotonicRange(peaked, {5, 5}), std::make_pair(5.0, 5.0));
  // Below mass -145.71 (where the continued time passes the peak time 2.5) a
  // time has no mass; the lower end walks up in steps of 0.1 from -200.
  const auto [lower, upper] = clampMonotonicRange(peaked, {-200, 0});
  // The check asks whether the time has a mass, not whether it is the same mass: at -145.7 the
  // time is just under 2.5 and leads back to a positive mass near 25.
  EXPECT_NEAR(lower, -145.7, 1e-9);
  EXPECT_EQ(upper, 0.0);
  // No mass in this range passes, so the lower end walks all the way up and the result collapses
  // to the upper end. -200 itself gives about 5.86, beyond the peak, so a returned range does not
  // prove that its ends convert.
  const auto [low, high] = clampMonotonicRange(peaked, {-300, -200});
  EXPECT_EQ(low, -200.0);
  EXPECT_EQ(high, -200.0);
}

// The law sees mass + c4. With c4 = 10, mass 90 gives sqrt(100) = 10 and mass -10 gives time 0,
// which makes -10 the lower end of the monotonic range.
TEST(Tof2Linear, ShiftsTheMassBeforeTheLaw) {
  const CalibrationTransformatorTOF2Linear plain(tof2(0, kUnitSlope, 0, 0, 0), grid());
  expectLaw(plain, {{100, 10}, {-100, -10}});
  EXPECT_EQ(plain.IndexToMass(10), 100);
  EXPECT_EQ(plain.MassToIndex(100), 10);
  // sqrt(90.25) = 9.5, a tie that rounds up to index 10.
  EXPECT_EQ(plain.MassToIndex(90.25), 10);
  EXPECT_EQ(plain.MassToIndex(81), 9);
  EXPECT_EQ(plain.monotonicMassRange(100), std::make_pair(0.0, kInf));
  EXPECT_EQ(plain.usableMassRange(100, 1e-9), std::make_pair(0.0, kInf));

  const CalibrationTransformatorTOF2Linear shifted(tof2(0, kUnitSlope, 0, 0, 10), grid());
  expectLaw(shifted, {{90, 10}, {-10, 0}});
  EXPECT_EQ(shifted.monotonicMassRange(0), std::make_pair(-10.0, kInf));

  // The linear law stays invertible with a negative c1: the slope is -1, so mass 4 gives -2 and -2
  // gives 4 again.
  expectLaw(CalibrationTransformatorTOF2Linear(tof2(0, -kUnitSlope, 0, 0, 0), grid()), {{4, -2}});
}

TEST(Tof2Quadratic, IsTheQuadraticLawOnTheShiftedMass) {
  const CalibrationTransformatorTOF2Quadratic model(tof2(0, kUnitSlope, 0.1, 0, 12), grid());
  // The shifted mass is 4 + 12 = 16, so the time is 4 + 0.1 * 16 = 5.6.
  expectLaw(model, {{4, 5.6}, {-12, 0}});
  EXPECT_EQ(model.monotonicMassRange(4), std::make_pair(-12.0, kInf));
  // -13 lies just below the shifted start at -12, so the same error appears here as for negative
  // masses without a shift.
  EXPECT_EQ(errorOf([&] { model.monotonicMassRange(-13); }),
            "runtime: Mass->time mapping not defined for specified value of 'm0'");

  const CalibrationTransformatorTOF2Quadratic peaked(tof2(0, kUnitSlope, -0.1, 0, 12), grid());
  double mass = 0;
  // Unlike the first family's quadratic model, this one throws even in the form with an output
  // argument, so callers need to handle both styles.
  EXPECT_EQ(errorOf([&] { peaked.RawToMass(3.0, mass); }), std::string("logic: ") + kComplex);
  const auto [lower, upper] = peaked.monotonicMassRange(4);
  EXPECT_EQ(lower, -12.0);
  // The peak is at shifted mass 25; taking off the shift of 12 leaves 13.
  EXPECT_NEAR(upper, 13.0, 1e-9);
}

TEST(Tof2Quadratic, WithoutShiftMatchesTheFirstFamily) {
  const CalibrationTransformatorTOF2Quadratic second(tof2(3, 2e11, 0.02, 0, 0), grid(1, 0.5));
  const CalibrationTransformatorTOFQuadratic first(tof1(3, 2e11, 0.02), grid(1, 0.5));
  // Exact equality is intended. Index -50 gives time 1 - 25 = -24, below the offset 3, and 777
  // gives 389.5, above it, so both branches of the law are compared.
  for (const double d : {-50.0, 0.0, 1.5, 777.0}) {
    EXPECT_EQ(second.DIndexToMass(d), first.DIndexToMass(d));
    EXPECT_EQ(second.MassToDIndex(d * 10), first.MassToDIndex(d * 10));
  }
}

// The forward law is exact: mass 100 gives 10 + 0.001 * 1000 = 11. The inverse starts from the
// solution without the cubic term and improves it twice, using the slope at the start for both
// steps.
TEST(Tof2Cubic, InvertsApproximatelyWithTwoFixedSlopeNewtonSteps) {
  const CalibrationTransformatorTOF2Cubic model(tof2(0, kUnitSlope, 0, 0.001, 0), grid());
  EXPECT_DOUBLE_EQ(model.MassToRaw(100), 11.0);
  // The start 11 gives 12.331, below the floor of 20, so the rescaled start is
  // 6.05 and two steps stop short of 10.
  EXPECT_NEAR(model.RawToMass(11), 98.88547904548385, 1e-9);
  // Below the offset the inverse leaves out the cubic term, so -11 gives -(11^2). The forward
  // direction keeps it, -(11 + 1.331), so the two do not undo each other there.
  EXPECT_DOUBLE_EQ(model.RawToMass(-11), -121.0);
  EXPECT_DOUBLE_EQ(model.MassToRaw(-121), -12.331);

  // With a slope of about 953, these times run into the thousands, far above the floor of 20. The
  // correction is then small and two steps reach a relative error of 1e-9.
  const CalibrationTransformatorTOF2Cubic realistic(tof2(500, 1.1e6, 0.5, 0.001, 0), grid());
  for (const double m : {10.0, 100.0, 1000.0, 3000.0})
    EXPECT_NEAR(realistic.RawToMass(realistic.MassToRaw(m)), m, 1e-9 * m);

  // With c3 = 0 there is nothing left to correct, so the round trip is exact: 95 + 5 = 100 gives
  // 10.
  expectLaw(CalibrationTransformatorTOF2Cubic(tof2(0, kUnitSlope, 0, 0, 5), grid()), {{95, 10}});
}

TEST(Tof2Cubic, TimesWithoutAMassFailByForm) {
  // The source-to-destination forms run serially on a team of one.
  const TeamSize team(4);
  // The quadratic start already fails for time 3, because 1 - 4 * 0.1 * 3 is negative, so no
  // Newton step is reached.
  const CalibrationTransformatorTOF2Cubic model(tof2(0, kUnitSlope, -0.1, 0.001, 0), grid());
  double mass = 0;
  EXPECT_EQ(errorOf([&] { model.RawToMass(3.0, mass); }), std::string("logic: ") + kComplex);
  std::vector<double> many(150, 1.0), few(10, 1.0);
  // The bad values sit at the very end and the very start, so a batch that skipped an edge element
  // would be noticed.
  many[149] = few[0] = 3.0;
  std::vector<double> out;
  EXPECT_EQ(errorOf([&] { model.RawToMass(many, out); }), std::string("runtime: ") + kParallelFailure);
  EXPECT_EQ(errorOf([&] { model.RawToMass(few, out); }), std::string("logic: ") + kComplex);
  // NaN passes through as a success here too, even though a time without a mass throws in this
  // same form.
  EXPECT_TRUE(model.RawToMass(kNaN, mass));
  EXPECT_TRUE(std::isnan(mass));
  EXPECT_EQ(errorOf([&] { model.monotonicMassRange(-1); }),
            "runtime: Mass->time mapping not defined for specified value of 'm0'");
}

}  // namespace
}  // namespace ovra::calibration::Transformation
