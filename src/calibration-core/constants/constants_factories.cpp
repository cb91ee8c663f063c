#include "calibration-core/constants/constants_factories.h"

#include "calibration-core/constants/temperature_compensation_constants.h"
#include "calibration-core/constants/tof2_constants.h"
#include "calibration-core/constants/tof_constants.h"

namespace ovra::calibration::Constants {

std::shared_ptr<ICalibrationConstantsFunctionalTOF1> makeSharedFunctionalTOF1Constants(double c0, double c1,
                                                                                       double c2) {
  return std::make_shared<CalibrationConstantsFunctionalTOF1>(c0, c1, c2);
}

std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation>
makeFunctionalTOF1TemperatureCompensationConstants(double c0, double c1, double c2,
                                                   const std::vector<double>& temperatures,
                                                   const std::vector<double>& correctionFactors, int mode) {
  return std::make_unique<CalibrationConstantsFunctionalTOF1TemperatureCompensation>(c0, c1, c2, temperatures,
                                                                                     correctionFactors, mode);
}

std::shared_ptr<ICalibrationConstantsPhysicalTOF> makeSharedPhysicalTOFConstants(double timeDelay, double timeBase) {
  return std::make_shared<CalibrationConstantsPhysicalTOF>(timeDelay, timeBase);
}

std::shared_ptr<ICalibrationConstantsFunctionalTOF2> makeSharedFunctionalTOF2Constants(double c0, double c1, double c2,
                                                                                       double c3, double c4) {
  return std::make_shared<CalibrationConstantsFunctionalTOF2>(c0, c1, c2, c3, c4);
}

std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation>
makeFunctionalTOF2TemperatureCompensationConstants(double c0, double c1, double c2, double c3, double c4,
                                                   const std::vector<double>& temperatures,
                                                   const std::vector<double>& correctionFactors, int mode) {
  return std::make_unique<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(c0, c1, c2, c3, c4, temperatures,
                                                                                     correctionFactors, mode);
}

}  // namespace ovra::calibration::Constants
