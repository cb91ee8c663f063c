#include "calibration-table-reader/reference_calibration.h"

#include <cstdint>
#include <vector>

#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/transformation/factories/create_transformator_like.h"
#include "calibration-core/transformation/factories/temperature_compensation.h"

namespace ovra::io::calibration {
namespace {

namespace core = ovra::calibration;

constexpr std::uint8_t kTofReflectorAcquisition = 2;
constexpr std::uint8_t kPositivePolarity = 0;
constexpr std::uint8_t kNegativePolarity = 1;
constexpr std::uint8_t kMsScanMode = 0;
constexpr std::uint8_t kMsLevel = 0;

}  // namespace

bool hasTemperatureCorrection(double dC1, double dC2) { return !(dC1 == 0.0 && dC2 == 0.0); }

std::unique_ptr<core::ICalibrationTransformator> withTemperatureInfo(
    const core::ICalibrationTransformator& transformator, double t1, double t2, double dC1, double dC2) {
  return core::addTemperatureCompensationInfo(transformator, {{t1, t2}, {dC1, dC2}, kTwoTemperatureCompensationMode},
                                              false);
}

void setReferenceMeasurementMode(core::ICalibrationTransformator& transformator, bool negativePolarity) {
  transformator.SetMeasurementModeInfo(core::makeMeasurementModeInfo(
      kTofReflectorAcquisition, negativePolarity ? kNegativePolarity : kPositivePolarity, kMsScanMode, kMsLevel));
}

std::unique_ptr<core::ICalibrationTransformator> atFrameTemperatures(const core::ICalibrationTransformator& reference,
                                                                     double t1, double t2) {
  const std::shared_ptr<core::ICalibrationConstantsFunctional> constants = reference.GetFunctionalConstants();
  auto* temperatureConstants =
      dynamic_cast<core::ICalibrationConstantsFunctionalTemperatureCompensation*>(constants.get());
  if (temperatureConstants == nullptr) return core::cloneAs(reference);
  temperatureConstants->SetTemperatures({t1, t2});
  temperatureConstants->SetCompensationMode(kTwoTemperatureCompensationMode);
  return core::createTransformatorLike(reference, constants.get(), nullptr);
}

}  // namespace ovra::io::calibration
