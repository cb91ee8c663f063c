/*
 * Pins down the FTMS04 and FTMS15 calibrations on one small frequency grid whose values can be
 * recomputed by hand. An index is mapped to a frequency by the physical constants and the
 * frequency to a mass by the functional constants; the inverse runs the other way. FTMS04 uses a
 * law linear in 1/m and FTMS15 adds a quadratic term. The tests also cover clamping at the grid's
 * ends, the modes that change the grid, cloning, the binary and text records, and failures. Many
 * expectations are exact doubles, so reordering the arithmetic in the models can break them.
 */
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/ftms/calibration_transformator_ftms04.h"
#include "calibration-core/transformation/ftms/calibration_transformator_ftms15.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/policies/constants_setting.h"

namespace ovra::calibration::Transformation {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Replaces the original message when a large batch fails; small batches and single calls keep the
// specific cause.
constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";

// beta = 0, freq high = 110000 on a grid of 11 points from 1100 down to 100.
CalibrationTransformatorFTMS04 ftms04(int mode = 0, int rawMode = 0, double beta = 0) {
  // Low frequency 100, width 1000 and 11 points give a step of 1000 / 10 = 100 in mode 0.
  return CalibrationTransformatorFTMS04(Constants::makeSharedFunctionalFTMS04Constants(beta, 110000, mode, rawMode),
                                        Constants::makeSharedPhysicalFTMSConstants(100, 1000, 11));
}

// alpha = 1e6 on the same grid.
CalibrationTransformatorFTMS15 ftms15(int mode = 1, double alpha = 1e6, double beta = 0, double freqHigh = 110000) {
  auto functional = Constants::makeSharedFunctionalFTMS1356Constants(alpha, beta, freqHigh, mode, 0);
  // Set before the model is built, because the model clones the constants it is given.
  functional->SetQuadraticFlag(false);
  return CalibrationTransformatorFTMS15(functional, Constants::makeSharedPhysicalFTMSConstants(100, 1000, 11));
}

// The index may be fractional, and the frequency is the raw value on the way to the mass.
struct IndexPoint {
  double dindex, frequency, mass;
};

// Checks both stages, so a wrong grid can be told from a wrong mass law. The comparison is exact,
// without a tolerance.
void expectIndexPoints(const ICalibrationTransformator& model, std::initializer_list<IndexPoint> points) {
  for (const auto& p : points) {
    EXPECT_EQ(model.DIndexToRaw(p.dindex), p.frequency) << "index " << p.dindex;
    EXPECT_EQ(model.DIndexToMass(p.dindex), p.mass) << "index " << p.dindex;
  }
}

// dindex is the fractional result and index the same position rounded to a whole number.
struct MassPoint {
  double mass, dindex;
  int index;
};

// The integer result must be the nearest index: 5.25 gives 5, while 5.5 and 5.775 give 6.
void expectMassPoints(const ICalibrationTransformator& model, std::initializer_list<MassPoint> points) {
  for (const auto& p : points) {
    EXPECT_EQ(model.MassToDIndex(p.mass), p.dindex) << "mass " << p.mass;
    EXPECT_EQ(model.MassToIndex(p.mass), p.index) << "mass " << p.mass;
  }
}

TEST(Ftms04, ModeZeroGridRunsFromHighToLowFrequency) {
  const auto model = ftms04();
  // a0 = 1100, a1 = -100; m = 110000 / f.
  expectIndexPoints(model, {{0, 1100, 100}, {10, 100, 1100}, {5, 600, 183.33333333333331}, {10.5, 50, 2200}});
  // Mass 200 is frequency 550, hence (550 - 1100) / -100 = 5.5. Mass 50 is frequency 2200, which
  // would be index -11 and is held at 0.
  expectMassPoints(model, {{200, 5.5, 6}, {2000, 10.45, 10}, {50, 0, 0}});
  // Whole indices beyond either end take the value of the nearest grid point, 10 or 0.
  EXPECT_DOUBLE_EQ(model.IndexToMass(12), model.IndexToMass(10));
  EXPECT_DOUBLE_EQ(model.IndexToMass(-3), model.IndexToMass(0));
  EXPECT_DOUBLE_EQ(model.IndexToRaw(11), 100);
  EXPECT_DOUBLE_EQ(model.MassToRaw(200), 550);
  EXPECT_DOUBLE_EQ(model.RawToMass(550), 200);
  EXPECT_EQ(model.RawToIndex(550), 6);
  // Frequency 5000 would be index -39, so the inverse is held at the first index too.
  EXPECT_DOUBLE_EQ(model.RawToDIndex(5000), 0);
}

TEST(Ftms04, ModeFourDividesTheWidthByThePointCount) {
  const auto model = ftms04(4);
  // The step is 1000 / 11 = 90.909 in place of 100, so index 10 lies at 1100 - 909.09 = 190.909
  // and no longer reaches the low frequency.
  EXPECT_DOUBLE_EQ(model.IndexToRaw(10), 190.909090909091);
  EXPECT_EQ(model.IndexToMass(10), 576.1904761904759);
  // Frequency 550 is (1100 - 550) / 90.909 = 6.05 steps from the top.
  EXPECT_EQ(model.MassToDIndex(200), 6.05);
}

// The grid starts at the width alone, 1000, and not at 100 + 1000 = 1100.
TEST(Ftms04, RawModeOneLeavesTheLowFrequencyOut) { EXPECT_DOUBLE_EQ(ftms04(0, 1).IndexToRaw(0), 1000); }

TEST(Ftms04, IndexOffsetShiftsAndFoldsIntoTheGrid) {
  auto model = ftms04();
  const double massAtFive = model.IndexToMass(5);
  model.SetIndexOffset(3);
  // With offset 3, index 2 reads the grid at 5, the frequency 600.
  EXPECT_DOUBLE_EQ(model.IndexToMass(2), massAtFive);
  model.AssimilateIndexOffset();
  EXPECT_EQ(model.GetIndexOffset(), 0);
  const auto physical = std::dynamic_pointer_cast<ICalibrationConstantsPhysicalFTMS>(model.GetPhysicalConstants());
  // Folding in moves the low frequency by three steps, 100 - 3 * 100 = -200. The top becomes 800,
  // and index 2 is still at 800 - 200 = 600, so the masses stay put while the offset returns to 0.
  EXPECT_DOUBLE_EQ(physical->GetFreqLow(), -200);
  EXPECT_DOUBLE_EQ(model.IndexToMass(2), massAtFive);
}

TEST(Ftms04, AdaptRawIndexTransformMovesTheLowFrequency) {
  auto model = ftms04();
  model.AdaptRawIndexTransform(300, 200);
  // Before the call, index 10 sat at frequency 100.
  EXPECT_DOUBLE_EQ(model.IndexToRaw(10), 200);
}

TEST(Ftms04, BoolRawToMassRefusesTheConstantFrequency) {
  // With beta = 5 the law is m = 110000 / (f + 5), which has no value at f = -5.
  const auto model = ftms04(0, 0, 5);
  double mass = 7;
  EXPECT_FALSE(model.RawToMass(-5.0, mass));
  // On refusal the output keeps its earlier value, so callers must look at the returned flag.
  EXPECT_EQ(mass, 7);
  EXPECT_TRUE(model.RawToMass(545.0, mass));
  // 110000 / (545 + 5) = 200.
  EXPECT_DOUBLE_EQ(mass, 200);
}

TEST(Ftms04, CalibModeReachesOnlyTheFunctionalConstantsUntilCloned) {
  auto model = ftms04();
  model.SetCalibMode(4);
  EXPECT_EQ(model.GetCalibMode(), 4);
  // The grid still has the step of mode 0, so the reported mode and the masses disagree until a
  // clone is made.
  EXPECT_DOUBLE_EQ(model.IndexToMass(10), 1100);
  const auto clone = cloneAs<ICalibrationTransformator>(model);
  // Cloning sets the grid up again from the functional constants, and mode 4 takes effect.
  EXPECT_EQ(clone->IndexToMass(10), 576.1904761904759);
  EXPECT_THAT([&] { model.SetCalibMode(1); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("CalibrationConstantsFunctionalFTMS04::SetCalibMode: Invalid FTMS mode: 0 or 4 are possible")));
  // The refused mode 1 must leave the earlier mode 4 in place.
  EXPECT_EQ(model.GetCalibMode(), 4);
}

TEST(Ftms04, RawModeReachesOnlyTheFunctionalConstants) {
  auto model = ftms04();
  model.SetFtmsRawMode(1);
  EXPECT_EQ(model.GetFtmsRawMode(), 1);
  EXPECT_DOUBLE_EQ(model.IndexToRaw(0), 1100);
  // The clone's grid starts at 1000 because it picks up raw mode 1; the model itself stays at
  // 1100.
  EXPECT_DOUBLE_EQ(cloneAs<ICalibrationTransformator>(model)->IndexToRaw(0), 1000);
}

TEST(Ftms04, WidthWindowsStopAtTheFirstIndex) {
  const auto model = ftms04();
  // The window [-2, 2] around index 0 is measured as [0, 4].
  EXPECT_DOUBLE_EQ(model.IndexWidthToMass(100, 4), 110000.0 / 700 - 100);
  // The mass window [90, 110] starts below the m/z of index 0 and becomes [100, 120].
  EXPECT_DOUBLE_EQ(model.MassWidthToIndex(100, 20), (110000.0 / 120 - 1100) / -100);
}

TEST(Ftms04, EqualityComparesConstantsOnly) {
  auto a = ftms04();
  auto b = ftms04();
  // Neither the index offset nor the measurement mode takes part in the comparison, so equal
  // models can still convert an index differently.
  b.SetIndexOffset(2);
  b.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 1, 0, 1));
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.Equals(ftms04(4)));
  // Same grid, other mass law: a different model type is never equal here.
  EXPECT_FALSE(a.Equals(ftms15()));
}

TEST(Ftms04, BatchFormsMatchTheSingleValues) {
  const auto model = ftms04();
  std::vector<double> masses;
  // The masses run from 100 to 1143 and so go a little beyond the 1100 of index 10.
  for (int i = 0; i < 150; ++i) masses.push_back(100 + i * 7.0);
  std::vector<double> dindices;
  model.MassToDIndex(masses, dindices);
  std::vector<int> indices;
  model.MassToIndex(masses, indices);
  ASSERT_EQ(dindices.size(), masses.size());
  for (std::size_t i = 0; i < masses.size(); ++i) {
    EXPECT_EQ(dindices[i], model.MassToDIndex(masses[i]));
    EXPECT_EQ(indices[i], model.MassToIndex(masses[i]));
  }
  std::vector<double> range;
  model.IndexToMass(-2, 12, range);
  // The vector has one value per requested index, -2 to 12; those outside the grid repeat the end
  // values and are not dropped.
  ASSERT_EQ(range.size(), 15u);
  EXPECT_EQ(range.front(), model.IndexToMass(0));
  EXPECT_EQ(range.back(), model.IndexToMass(10));

  std::vector<double> empty;
  std::vector<double> dst{1, 2};
  model.DIndexToMass(empty, dst);
  // An empty input clears the old content of the output.
  EXPECT_TRUE(dst.empty());
  // A range whose last index precedes its first is an error, not an empty result.
  EXPECT_THROW(model.IndexToMass(5, 4, dst), std::invalid_argument);
}

TEST(Ftms04, LegacyBlockHoldsTheLinearModeRecord) {
  const auto model = ftms04(4, 1, 2.5);
  std::vector<unsigned char> blob;
  model.SerializeToBlob(blob);
  ASSERT_EQ(blob.size(), 56u);
  model.SerializeToBlob(blob);
  // A second call appends another record of 56 bytes and leaves the first in place.
  ASSERT_EQ(blob.size(), 112u);
  const auto int32At = [&](std::size_t offset) {
    std::int32_t v;
    // Copied bytewise because the record is packed: the double at offset 4 is not aligned for
    // direct access.
    std::memcpy(&v, blob.data() + offset, sizeof v);
    return v;
  };
  const auto doubleAt = [&](std::size_t offset) {
    double v;
    std::memcpy(&v, blob.data() + offset, sizeof v);
    return v;
  };
  EXPECT_EQ(int32At(0), 4);
  // The place of alpha, which the linear model has no value for and writes as 0.
  EXPECT_EQ(doubleAt(4), 0.0);
  EXPECT_EQ(doubleAt(12), 2.5);
  EXPECT_EQ(doubleAt(20), 110000.0);
  EXPECT_EQ(int32At(28), 0);
  // Point count, then raw mode at 36, low frequency at 40 and width at 48, which ends the record
  // at byte 56.
  EXPECT_EQ(int32At(32), 11);
  EXPECT_EQ(int32At(36), 1);
  EXPECT_EQ(doubleAt(40), 100.0);
  EXPECT_EQ(doubleAt(48), 1000.0);
  EXPECT_EQ(model.GetCalibrationTypeWord(), 257);
  EXPECT_EQ(model.GetTransformatorStrategy(), 3);
}

TEST(Ftms04, DataTextHoldsTheConstantsBlockTwice) {
  const std::string block = "V3.0CICRCalibrationConstants 0 0 110000 0 11 0 0 100 1000 ";
  std::string text = "x";
  ftms04().SerializeDataToString(text);
  // The text is appended after the existing x. The block appears twice, each ending in a space,
  // and one more space follows; a reader that splits by position depends on this.
  EXPECT_EQ(text, "x" + block + block + " ");
  EXPECT_EQ(ftms04().GetConstantsTag(), "V3.0CICRCalibrationConstants");
}

TEST(Ftms04, TextFormNamesTheModelAndItsConstants) {
  auto model = ftms04();
  model.SetIndexOffset(1.5);
  const std::string text = model.ToString();
  EXPECT_THAT(text, StartsWith("CalibrationTransformatorFTMS04[ V3.0CICRCalibrationConstants\n"
                               "\tCalibrationConstantsFunctionalFTMS04[ "));
  EXPECT_THAT(text, HasSubstr("\tCalibrationConstantsPhysicalFTMS[ "));
  // The offset is printed without padding zeros, and the text ends with a space and a line break.
  EXPECT_THAT(text, EndsWith("\tIndex offset[1.5] \n] \n"));
}

TEST(Ftms04, EmptyConstantsAreRefused) {
  // Either missing part fails while the constants are cloned, so no half-built model can exist.
  EXPECT_THAT([] { CalibrationTransformatorFTMS04(nullptr, Constants::makeSharedPhysicalFTMSConstants(1, 1, 1)); },
              ThrowsMessage<std::invalid_argument>(StrEq("clone expects a non-null pointer")));
  EXPECT_THAT(
      [] { CalibrationTransformatorFTMS04(Constants::makeSharedFunctionalFTMS04Constants(0, 1, 0, 0), nullptr); },
      ThrowsMessage<std::invalid_argument>(StrEq("clone expects a non-null pointer")));
}

TEST(Ftms04, GridTakesTheModesOfTheFunctionalConstants) {
  const auto physical = Constants::makeSharedPhysicalFTMSConstants(100, 1000, 11);
  const CalibrationTransformatorFTMS04 model(Constants::makeSharedFunctionalFTMS04Constants(0, 110000, 4, 1), physical);
  const auto held = std::dynamic_pointer_cast<ICalibrationConstantsPhysicalFTMS>(model.GetPhysicalConstants());
  EXPECT_EQ(held->GetCalibMode(), 4);
  EXPECT_EQ(held->GetFtmsRawMode(), 1);
  // The model adjusts its own copy of the grid; the caller's constants keep mode 0 and can be
  // shared by several models.
  EXPECT_EQ(physical->GetCalibMode(), 0);
  // Constants of another family cannot set up an FTMS grid.
  const ConstantsSettingAdjustForFTMS adjust;
  // The first call has a foreign functional part and the second a foreign physical part, so both
  // arguments are checked.
  EXPECT_THROW(adjust(Constants::makeSharedFunctionalVantrelConstants(0, 1, 0), physical), std::invalid_argument);
  EXPECT_THROW(adjust(Constants::makeSharedFunctionalFTMS04Constants(0, 1, 0, 0),
                      Constants::makeSharedPhysicalVantrelConstants(0, 1)),
               std::invalid_argument);
}

TEST(Ftms04, MassRangesAreNotProvided) {
  // Throwing tells callers that there is no range, where a returned placeholder could be taken for
  // a real one.
  EXPECT_THROW(ftms04().monotonicMassRange(100), std::runtime_error);
  EXPECT_THROW(ftms04().usableMassRange(100, 1), std::runtime_error);
}

TEST(Ftms15, QuadraticTermInTheReciprocalMass) {
  const auto model = ftms15();
  expectIndexPoints(model,
                    {{0, 1100, 108.38742081211421}, {5, 600, 192.01328815660244}, {10, 100, 1109.0169943749474}});
  // f = 110000 / m + 1e6 / m^2, so mass 200 gives 550 + 25 = 575 and the index (1100 - 575) / 100
  // = 5.25.
  expectMassPoints(model, {{200, 5.25, 5}});
  EXPECT_DOUBLE_EQ(model.MassToRaw(200), 575);
  // Going from frequency to mass solves the quadratic for 1/m; the next line checks that the way
  // back returns exactly 600.
  EXPECT_EQ(model.RawToMass(600), 192.01328815660244);
  EXPECT_EQ(model.MassToRaw(192.01328815660244), 600);
}

TEST(Ftms15, ModeFiveDividesTheWidthByThePointCount) {
  const auto model = ftms15(5);
  EXPECT_EQ(model.IndexToMass(10), 585.1423075156366);
  // Frequency 575 with the step of 90.909 gives 525 / 90.909 = 5.775, against 5.25 in mode 1.
  expectMassPoints(model, {{200, 5.775, 6}});
}

TEST(Ftms15, WithoutAlphaItIsTheLinearModelWithBetaNegated) {
  // Modes 1 and 5 are the quadratic counterparts of 0 and 4, and each pair shares its step rule.
  const struct { int quadraticMode, linearMode; } pairs[] = {{1, 0}, {5, 4}};
  for (const auto& p : pairs) {
    const auto quadratic = ftms15(p.quadraticMode, 0, 40);
    // FTMS15 adds beta to the frequency and FTMS04 subtracts it. With these values both give
    // 110000 / (f - 40), for example 1833.33 at f = 100.
    const auto linear = ftms04(p.linearMode, 0, -40);
    for (int i = 0; i <= 10; ++i) EXPECT_DOUBLE_EQ(quadratic.IndexToMass(i), linear.IndexToMass(i)) << i;
  }
}

TEST(Ftms15, ImpossibleLinearLawsFailEveryMassConversion) {
  const struct {
    double freqHigh;
    const char* message;
  } cases[] = {{0, "Polynomial is constant."}, {-110000, "Case b*x + c with negative slope."}};
  for (const auto& c : cases) {
    const auto model = ftms15(1, 0, 0, c.freqHigh);
    double mass = 0;
    EXPECT_THAT([&] { model.RawToMass(600.0); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    // The bool form throws as well, so a false result does not cover this kind of failure.
    EXPECT_THAT([&] { model.RawToMass(600.0, mass); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    EXPECT_THAT([&] { model.IndexToMass(3); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    // Ten values keep the specific message, while 200 values give the general one, so the text a
    // caller sees depends on the batch size.
    std::vector<double> few(10, 3.0);
    EXPECT_THAT([&] { model.DIndexToMass(few); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    std::vector<double> many(200, 3.0);
    EXPECT_THAT([&] { model.DIndexToMass(many); }, ThrowsMessage<std::runtime_error>(StrEq(kParallelFailure)));
  }
}

TEST(Ftms15, QuadraticOptionStartsFalseAndSurvivesCloning) {
  auto model = ftms15();
  EXPECT_FALSE(model.GetQuadraticOption());
  model.SetQuadraticOption(true);
  const auto clone = cloneAs<ICalibrationTransformator>(model);
  // The option must survive both ways of duplicating a model, Clone and the copy constructor.
  EXPECT_TRUE(dynamic_cast<const ICalibrationTransformatorFTMSQuadratic&>(*clone).GetQuadraticOption());
  EXPECT_TRUE(CalibrationTransformatorFTMS15(model).GetQuadraticOption());
}

TEST(Ftms15, LegacyBlockHoldsAlphaAndTheMode) {
  std::vector<unsigned char> blob;
  ftms15().SerializeToBlob(blob);
  ASSERT_EQ(blob.size(), 56u);
  std::int32_t mode;
  std::memcpy(&mode, blob.data(), sizeof mode);
  double alpha;
  // Alpha sits at byte 4, directly after the four-byte mode, in the same layout as the FTMS04
  // record.
  std::memcpy(&alpha, blob.data() + 4, sizeof alpha);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(alpha, 1e6);
}

TEST(Ftms15, DataTextIsWrittenFromTheValues) {
  // Differs from the FTMS04 block in two fields: alpha is 1000000 instead of 0, and the mode after
  // the point count is 1.
  const std::string block = "V3.0CICRCalibrationConstants 1000000 0 110000 0 11 1 0 100 1000 ";
  std::string text;
  ftms15().SerializeDataToString(text);
  EXPECT_EQ(text, block + block + " ");
}

TEST(Ftms15, IdentityAndTextName) {
  const auto model = ftms15();
  EXPECT_FALSE(model.Equals(ftms04()));
  EXPECT_TRUE(model.Equals(ftms15()));
  // Strategy and type word are the same as for FTMS04, so they cannot tell the two models apart;
  // Equals and the text name can.
  EXPECT_EQ(model.GetTransformatorStrategy(), 3);
  EXPECT_EQ(model.GetCalibrationTypeWord(), 257);
  EXPECT_THAT(model.ToString(), StartsWith("CalibrationTransformatorFTMS15[ V3.0CICRCalibrationConstants\n"
                                           "\tCalibrationConstantsFunctionalFTMS1356[ "));
  EXPECT_THAT(model.ToString(), EndsWith("\tIndex offset[0] \n] \n"));
}

}  // namespace
}  // namespace ovra::calibration::Transformation
