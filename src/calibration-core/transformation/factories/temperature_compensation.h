#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"

namespace ovra::calibration {

// The temperatures a TOF calibration was made at, with one correction factor each in parts per
// million per unit of temperature difference.
struct TemperatureCompensationInfo {
  std::vector<double> temperatures;
  std::vector<double> correctionFactors;
  int compensationMode = 0;
};

// A transformator like the given TOF one whose functional constants carry info, with the
// coefficients unchanged. Constants that already carry such information are refused unless
// replace is set.
std::unique_ptr<ICalibrationTransformator> addTemperatureCompensationInfo(
    const ICalibrationTransformator& transformator, const TemperatureCompensationInfo& info, bool replace);

// New TOF constants for a spectrum measured at spectrumTemperatures: with
// q = 1 + sum of (reference - spectrum temperature) * factor / 1e6, the linear term and c2 (and c3)
// are divided by q; c0 and the mass shift stay. The result records the spectrum temperatures as its
// own, in compensation mode 1 for one temperature and 3 for more.
std::unique_ptr<ICalibrationConstantsFunctional> performTemperatureCompensation(
    const ICalibrationConstantsFunctional& constants, const std::vector<double>& referenceTemperatures,
    const std::vector<double>& correctionFactors, const std::vector<double>& spectrumTemperatures);

// The same with the reference temperatures and factors that the constants carry.
std::unique_ptr<ICalibrationConstantsFunctional> performTemperatureCompensation(
    const ICalibrationConstantsFunctional& constants, const std::vector<double>& spectrumTemperatures);

// A transformator like the given one with compensated functional constants and, unless physical is
// null, the given physical constants. It carries no measurement-mode information.
std::unique_ptr<ICalibrationTransformator> performTemperatureCompensation(
    const ICalibrationTransformator& transformator, const std::vector<double>& spectrumTemperatures,
    const ICalibrationConstantsPhysical* physical);

std::shared_ptr<IMeasurementModeInfo> makeMeasurementModeInfo(std::uint8_t acquisitionMode, std::uint8_t polarity,
                                                              std::uint8_t scanMode, std::uint8_t msmsLevel);

}  // namespace ovra::calibration
