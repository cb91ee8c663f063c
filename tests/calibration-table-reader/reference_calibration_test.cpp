/*
 * Checks how a reference calibration gets its temperature information and is moved to the
 * temperatures of a frame. withTemperatureInfo wraps a plain transformator, and
 * atFrameTemperatures then makes a new one from it without changing the reference. A reference
 * without that information comes back as an equal copy.
 */
#include "calibration-table-reader/reference_calibration.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"

namespace {

namespace core = ovra::calibration;
namespace constants = ovra::calibration::Constants;
using ovra::io::calibration::atFrameTemperatures;
using ovra::io::calibration::hasTemperatureCorrection;
using ovra::io::calibration::withTemperatureInfo;
using ::testing::ElementsAre;

// Builds a new plain TOF transformator on each call. It carries no temperature constants, so
// withTemperatureInfo has to add them first.
std::unique_ptr<core::ICalibrationTransformator> storedTof() {
  return core::createTransformatorTof(constants::makeSharedFunctionalTOF1Constants(300.0, 390625.0, 5e-4),
                                      constants::makeSharedPhysicalTOFConstants(10000.0, 0.2));
}

// Returns null when the transformator has no temperature constants, which the last test uses to
// show that none were added.
std::shared_ptr<core::ICalibrationConstantsFunctionalTemperatureCompensation> temperatureConstants(
    const core::ICalibrationTransformator& transformator) {
  return std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalTemperatureCompensation>(
      transformator.GetFunctionalConstants());
}

TEST(ReferenceCalibration, OnlyTwoZeroFactorsMeanNoCorrection) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    // Any value that compares unequal to zero counts as a correction: -0.0 equals 0.0, 1e-300 does
    // not, and NaN compares unequal to everything.
    double dC1, dC2;
    bool corrected;
  } cases[] = {{0.0, 0.0, false}, {-0.0, 0.0, false}, {0.0, 1e-300, true}, {-3.0, 0.0, true}, {nan, 0.0, true}};
  for (const auto& c : cases) EXPECT_EQ(hasTemperatureCorrection(c.dC1, c.dC2), c.corrected) << c.dC1 << " " << c.dC2;
}

TEST(ReferenceCalibration, MovingToFrameTemperaturesKeepsTheMasses) {
  const auto reference = withTemperatureInfo(*storedTof(), 25.0, 30.0, 0.0, 0.0);
  const auto atFrame = atFrameTemperatures(*reference, 27.0, 29.0);
  const auto moved = temperatureConstants(*atFrame);
  ASSERT_NE(moved, nullptr);
  EXPECT_THAT(moved->GetTemperatures(), ElementsAre(27.0, 29.0));
  EXPECT_EQ(moved->GetCompensationMode(), 3);
  // The reference must keep its own temperatures, so that it can be moved again for another frame.
  EXPECT_THAT(temperatureConstants(*reference)->GetTemperatures(), ElementsAre(25.0, 30.0));
  // The masses must be exactly equal, not just close, over indexes from 0 to 250000.
  for (double index : {0.0, 5000.0, 250000.0}) EXPECT_EQ(atFrame->DIndexToMass(index), reference->DIndexToMass(index));
}

TEST(ReferenceCalibration, AReferenceWithoutTemperatureInformationIsCopiedUnchanged) {
  const auto reference = storedTof();
  const auto atFrame = atFrameTemperatures(*reference, 27.0, 29.0);
  EXPECT_EQ(temperatureConstants(*atFrame), nullptr);
  EXPECT_TRUE(atFrame->Equals(*reference));
  // Equal content in a different object: the caller gets its own copy, not the reference itself.
  EXPECT_NE(atFrame.get(), reference.get());
}

}  // namespace
