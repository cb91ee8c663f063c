#pragma once

#include <memory>
#include <vector>

#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"

namespace ovra::calibration::Constants {

std::shared_ptr<ICalibrationConstantsFunctionalTOF1> makeSharedFunctionalTOF1Constants(double c0, double c1, double c2);
std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation>
makeFunctionalTOF1TemperatureCompensationConstants(double c0, double c1, double c2,
                                                   const std::vector<double>& temperatures,
                                                   const std::vector<double>& correctionFactors, int mode);
std::shared_ptr<ICalibrationConstantsPhysicalTOF> makeSharedPhysicalTOFConstants(double timeDelay, double timeBase);
std::shared_ptr<ICalibrationConstantsFunctionalTOF2> makeSharedFunctionalTOF2Constants(double c0, double c1, double c2,
                                                                                       double c3, double c4);
std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation>
makeFunctionalTOF2TemperatureCompensationConstants(double c0, double c1, double c2, double c3, double c4,
                                                   const std::vector<double>& temperatures,
                                                   const std::vector<double>& correctionFactors, int mode);

}  // namespace ovra::calibration::Constants
