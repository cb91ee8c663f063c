/*
 * Builds the concrete TOF, Vantrel and FTMS constants objects and hands them out as pointers to
 * their interfaces, so a caller needs none of the concrete class headers included here. Each
 * function passes its arguments unchanged and in the same order to one constructor and keeps no
 * state between calls. Checks are left to the constructors, whose exceptions pass straight through
 * to the caller. The temperature compensated objects come back in a unique_ptr, the others in a
 * shared_ptr.
 */
#include "calibration-core/constants/constants_factories.h"

#include "calibration-core/constants/ftms/ftms_constants.h"
#include "calibration-core/constants/temperature_compensation_constants.h"
#include "calibration-core/constants/tof2_constants.h"
#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/constants/vantrel_constants.h"

namespace ovra::calibration::Constants {

std::shared_ptr<ICalibrationConstantsFunctionalTOF1> makeSharedFunctionalTOF1Constants(double c0, double c1,
                                                                                       double c2) {
  return std::make_shared<CalibrationConstantsFunctionalTOF1>(c0, c1, c2);
}

// Both vectors travel by reference as far as the constructor, so this function makes no copy of
// them. A caller that needs shared ownership can move the returned unique_ptr into a shared_ptr.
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

// All five coefficients are doubles, so the compiler accepts them in any order; keep c0 to c4 in
// step between declaration, definition and constructor call.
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

std::shared_ptr<ICalibrationConstantsFunctionalVantrel> makeSharedFunctionalVantrelConstants(double c0, double c1,
                                                                                             double c2) {
  return std::make_shared<CalibrationConstantsFunctionalVantrel>(c0, c1, c2);
}

std::shared_ptr<ICalibrationConstantsPhysicalVantrel> makeSharedPhysicalVantrelConstants(
    double beginRawMass, double measurementsPerRawMass) {
  return std::make_shared<CalibrationConstantsPhysicalVantrel>(beginRawMass, measurementsPerRawMass);
}

// The two modes are neighbouring ints, and the constructor takes them as given. Swapping calibMode
// 0 and ftmsRawMode 1 would compile and yield calibration mode 1, a value that SetCalibMode
// refuses.
std::shared_ptr<ICalibrationConstantsFunctionalFTMS04> makeSharedFunctionalFTMS04Constants(double beta, double freqHigh,
                                                                                           int calibMode,
                                                                                           int ftmsRawMode) {
  return std::make_shared<CalibrationConstantsFunctionalFTMS04>(beta, freqHigh, calibMode, ftmsRawMode);
}

// Alpha is the first argument although it ends up as the quadratic term. With a calibMode such as
// 0 or 4 the constructor throws inside make_shared, so the caller gets the exception and no
// pointer.
std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356> makeSharedFunctionalFTMS1356Constants(
    double alpha, double beta, double freqHigh, int calibMode, int ftmsRawMode) {
  return std::make_shared<CalibrationConstantsFunctionalFTMS1356>(alpha, beta, freqHigh, calibMode, ftmsRawMode);
}

std::shared_ptr<ICalibrationConstantsPhysicalFTMS> makeSharedPhysicalFTMSConstants(double freqLow, double freqWidth,
                                                                                   int size) {
  return std::make_shared<CalibrationConstantsPhysicalFTMS>(freqLow, freqWidth, size);
}

}  // namespace ovra::calibration::Constants
