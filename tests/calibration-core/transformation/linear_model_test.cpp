/*
 * Checks a calibration model that turns an index into a raw value, raw = p0 + p1 * index, and the
 * raw value into a mass, mass = c0 + c1 * raw. A helper supplies the defaults c0 = 1, c1 = 2, p0 =
 * 0 and p1 = 0.1, so index 5 is raw 0.5 and mass 2, a point many expectations rest on. The tests
 * follow this chain in both directions, then cover the index offset, equality, batch calls, the
 * binary block and the text forms. Vantrel constants serve as the counterexample for equality, the
 * block writer and the maker.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/serialization/linear_calib_block.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/linear/calibration_transformator_linear.h"
#include "calibration-core/transformation/linear_constants_fixture.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/vantrel/calibration_transformator_vantrel_linear.h"

namespace ovra::calibration::Transformation {
namespace {

using ::testing::EndsWith;
using testing::LinearFunctional;
using testing::LinearPhysical;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fresh constants are made on every call, so changing one model cannot alter another one that a
// test compares it with.
CalibrationTransformatorLinear linearModel(double c0 = 1, double c1 = 2, double p0 = 0, double p1 = 0.1) {
  return CalibrationTransformatorLinear(std::make_shared<LinearFunctional>(c0, c1),
                                        std::make_shared<LinearPhysical>(p0, p1));
}

TEST(LinearModel, MassIsLinearInTheRawValue) {
  const auto model = linearModel();
  EXPECT_DOUBLE_EQ(model.IndexToRaw(5), 0.5);
  EXPECT_DOUBLE_EQ(model.IndexToMass(5), 2);
  // The fractional index is (mass - c0) / c1 / p1, compared exactly, so reordering the arithmetic
  // can break these rows. Mass 0.9 gives -0.05 / 0.1, just above -0.5, and index 0. Mass 0.7 gives
  // slightly less than -1.5 but index -1, not -2, which fits adding 0.5 and cutting toward zero
  // rather than rounding to nearest.
  const struct {
    double mass, dindex;
    int index;
  } cases[] = {
      {2, 5, 5},
      {1.94, 4.699999999999999, 5},
      {0.9, -0.4999999999999999, 0},
      {0.7, -1.5000000000000002, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model.MassToDIndex(c.mass), c.dindex) << c.mass;
    EXPECT_EQ(model.MassToIndex(c.mass), c.index) << c.mass;
  }
  EXPECT_DOUBLE_EQ(model.MassToRaw(2), 0.5);
  EXPECT_DOUBLE_EQ(model.RawToMass(0.5), 2);
  EXPECT_EQ(model.RawToIndex(0.5), 5);
  EXPECT_EQ(model.functionalDegree(), 1u);
  EXPECT_EQ(model.GetTransformatorStrategy(), 4);
}

TEST(LinearModel, OffsetShiftsTheIndexAndFoldsThroughThePhysicalConstants) {
  auto model = linearModel();
  // The offset is added to the index before the physical step: 2 + 3 = 5, hence raw 0.5 and mass
  // 2.
  model.SetIndexOffset(3);
  EXPECT_DOUBLE_EQ(model.IndexToMass(2), 2);
  EXPECT_DOUBLE_EQ(model.DIndexToRaw(2), 0.5);
  // Folding clears the offset but must keep the mapping. If its effect were lost, index 2 would be
  // raw 0.2 and mass 1.4.
  model.AssimilateIndexOffset();
  EXPECT_EQ(model.GetIndexOffset(), 0);
  EXPECT_DOUBLE_EQ(model.IndexToMass(2), 2);
  // After the folding index 0 stood at raw 0.3; this call moves it to 1.
  model.AdaptRawIndexTransform(1, 0);
  EXPECT_DOUBLE_EQ(model.IndexToRaw(0), 1);
}

TEST(LinearModel, BoolRawToMassAlwaysSucceeds) {
  double mass = 0;
  // The return value says nothing about the number itself: NaN goes in, true comes back and NaN is
  // written over the initial 0.
  EXPECT_TRUE(linearModel().RawToMass(kNaN, mass));
  EXPECT_TRUE(std::isnan(mass));
}

TEST(LinearModel, WidthWindowsStopAtTheFirstIndex) {
  const auto model = linearModel();
  // One index step is worth 2 * 0.1 = 0.2 mass, so 12 steps make 2.4 and a mass width of 2 makes
  // 10 steps. Both results keep the full width although half of it, taken off index 2 or mass 1.5,
  // would reach below index 0.
  EXPECT_DOUBLE_EQ(model.IndexWidthToMass(2, 12), 2.4);
  EXPECT_DOUBLE_EQ(model.MassWidthToIndex(1.5, 2), 10);
}

TEST(LinearModel, EqualityComparesConstantsAndClass) {
  const auto model = linearModel();
  auto other = linearModel();
  // Offset and measurement mode are set on one side alone, to show that equality ignores them.
  other.SetIndexOffset(2);
  other.SetMeasurementModeInfo(std::make_shared<MeasurementModeInfo>(2, 1, 0, 1));
  EXPECT_TRUE(model.Equals(other));
  EXPECT_FALSE(model.Equals(linearModel(1, 3)));
  const CalibrationTransformatorVantrelLinear trap(Constants::makeSharedFunctionalVantrelConstants(1, 2, 0),
                                                   Constants::makeSharedPhysicalVantrelConstants(0, 10));
  // Agreeing on a mass is not enough to be equal; the differing class decides.
  EXPECT_DOUBLE_EQ(trap.IndexToMass(5), model.IndexToMass(5));
  EXPECT_FALSE(model.Equals(trap));
}

TEST(LinearModel, BatchFormsAndRanges) {
  const auto model = linearModel();
  std::vector<int> indices{0, 5, 10};
  std::vector<double> masses;
  model.IndexToMass(indices, masses);
  EXPECT_THAT(masses, ::testing::ElementsAre(1, 2, 3));
  std::vector<double> range;
  // Both ends of the range belong to it, so 0 to 10 yields 11 masses.
  model.IndexToMass(0, 10, range);
  EXPECT_EQ(range.size(), 11u);
  EXPECT_DOUBLE_EQ(range[10], 3);
  // The old element shows that an empty input empties the destination instead of leaving stale
  // values there.
  std::vector<double> dst{1};
  model.RawToDIndex(std::vector<double>{}, dst);
  EXPECT_TRUE(dst.empty());
  // An end before the start is an error, not an empty range.
  EXPECT_THROW(model.IndexToMass(5, 4, dst), std::invalid_argument);
}

TEST(LinearModel, LegacyBlockHoldsTheTwoCoefficients) {
  std::vector<unsigned char> blob;
  linearModel(1.5, -2).SerializeToBlob(blob);
  // Two doubles of 8 bytes, c0 then c1; the physical constants are not in the block. The bytes are
  // copied out because a byte buffer must not be read through a double pointer.
  ASSERT_EQ(blob.size(), 16u);
  double values[2];
  std::memcpy(values, blob.data(), sizeof values);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], -2);
  EXPECT_EQ(linearModel().GetCalibrationTypeWord(), 4098);
}

TEST(LinearModel, LegacyBlockRefusesOtherConstants) {
  const CalibrationTransformatorVantrelLinear trap(Constants::makeSharedFunctionalVantrelConstants(1, 2, 0),
                                                   Constants::makeSharedPhysicalVantrelConstants(0, 10));
  std::vector<unsigned char> blob;
  EXPECT_THAT([&] { writeLinearCalibBlob(trap, blob); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("ovra::calibration::VYXConversionUtil::MapVYX2JOQ(LINEARCalibrationBlock& constantsJOQ, "
                        "ICalibrationTransformatorConstPtr transformer): transformer.GetFunctionalConstants() is not "
                        "a linear transformator")));
  // The type check has to come before any writing, so a refused model leaves the caller's buffer
  // untouched.
  EXPECT_TRUE(blob.empty());
}

TEST(LinearModel, DataTextLeavesThePhysicalConstantsOut) {
  const std::string block = "V3.0CLinearCalibrationConstants 1 2 -1 ";
  std::string text;
  linearModel().SerializeDataToString(text);
  // The functional block with c0 = 1 and c1 = 2 appears twice, followed by one more space. The
  // physical values 0 and 0.1 do not show up.
  EXPECT_EQ(text, block + block + " ");
  EXPECT_THAT(text, EndsWith("-1  "));
}

TEST(LinearModel, DataTextNeedsSerializableConstants) {
  // Linear constants without a text form.
  class Bare : public ICalibrationConstantsFunctionalLinear {
   public:
    std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<Bare>(*this); }
    int GetCalibMode() const override { return 0; }
    void SetCalibMode(const int&) override {}
    bool Equals(std::shared_ptr<ICalibrationConstantsFunctional>) const override { return false; }
    int GetTransformatorStrategy() const override { return 4; }
    void AssimilateIndexOffset(double) override {}
    std::string ToString() const override { return ""; }
    double GetConstantTerm() const override { return 0; }
    void SetConstantTerm(const double&) override {}
    double GetLinearTerm() const override { return 1; }
    void SetLinearTerm(const double&) override {}
    double GetC0() const override { return 0; }
    void SetC0(const double&) override {}
    double GetC1() const override { return 1; }
    void SetC1(const double&) override {}
  };
  // Construction succeeds because Bare implements the linear interface; the lack of a text form
  // surfaces when the data is serialized.
  const CalibrationTransformatorLinear model(std::make_shared<Bare>(), std::make_shared<LinearPhysical>(0, 1));
  std::string text;
  EXPECT_THAT([&] { model.SerializeDataToString(text); },
              ThrowsMessage<std::runtime_error>(StrEq("Functional constants not serializable.")));
}

TEST(LinearModel, Description) {
  const std::string text = linearModel().ToString();
  // Start and end are pinned, while the text between them is left open.
  EXPECT_THAT(text, StartsWith("CalibrationTransformatorLinear[ V3.0CLinearCalibrationConstants\n"
                               "\tLinearFunctional[ ] \n\tLinearPhysical[ ] \n"));
  EXPECT_THAT(text, EndsWith("\tIndex offset[0] \n\t]\n"));
}

TEST(LinearModel, MakerTakesOnlyLinearConstants) {
  const auto functional = std::make_shared<LinearFunctional>(1, 2);
  const auto physical = std::make_shared<LinearPhysical>(0, 0.1);
  EXPECT_TRUE(isLinearFunctionalConstants(functional.get()));
  // The temporary shared pointer lives until the end of the full expression, so the raw pointer is
  // valid during the call.
  EXPECT_FALSE(isLinearFunctionalConstants(Constants::makeSharedFunctionalVantrelConstants(1, 2, 0).get()));
  const auto model = makeLinearTransformator(functional, physical);
  EXPECT_DOUBLE_EQ(model->IndexToMass(5), 2);
  // The argument is not null, yet the message speaks of a null pointer, which fits a failed cast
  // to the linear interface whose result is then cloned.
  EXPECT_THAT([&] { makeLinearTransformator(Constants::makeSharedFunctionalVantrelConstants(1, 2, 0), physical); },
              ThrowsMessage<std::invalid_argument>(StrEq("clone expects a non-null pointer")));
}

}  // namespace
}  // namespace ovra::calibration::Transformation
