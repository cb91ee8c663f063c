/*
 * Declares the functions through which calibration constants of the TOF, Vantrel and FTMS families
 * are obtained without naming a concrete class. The return types fix the ownership: a shared_ptr
 * for the plain constants, a unique_ptr for the temperature compensated ones. For FTMS the
 * functional object receives its modes as arguments, while the physical one gets them through its
 * setters after creation.
 */
#pragma once

#include <memory>
#include <vector>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/constants/i_constants_vantrel.h"

namespace ovra::calibration::Constants {

std::shared_ptr<ICalibrationConstantsFunctionalTOF1> makeSharedFunctionalTOF1Constants(double c0, double c1, double c2);
// The caller is the sole owner of the result. The TOF2 variant returns the same interface type, so
// code after the call can treat both alike.
std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation>
makeFunctionalTOF1TemperatureCompensationConstants(double c0, double c1, double c2,
                                                   const std::vector<double>& temperatures,
                                                   const std::vector<double>& correctionFactors, int mode);
std::shared_ptr<ICalibrationConstantsPhysicalTOF> makeSharedPhysicalTOFConstants(double timeDelay, double timeBase);
std::shared_ptr<ICalibrationConstantsFunctionalTOF2> makeSharedFunctionalTOF2Constants(double c0, double c1, double c2,
                                                                                       double c3, double c4);
// Takes c3 and c4 ahead of the vectors; apart from these the arguments match the TOF1 variant.
std::unique_ptr<ICalibrationConstantsFunctionalTemperatureCompensation>
makeFunctionalTOF2TemperatureCompensationConstants(double c0, double c1, double c2, double c3, double c4,
                                                   const std::vector<double>& temperatures,
                                                   const std::vector<double>& correctionFactors, int mode);

std::shared_ptr<ICalibrationConstantsFunctionalVantrel> makeSharedFunctionalVantrelConstants(double c0, double c1,
                                                                                             double c2);
std::shared_ptr<ICalibrationConstantsPhysicalVantrel> makeSharedPhysicalVantrelConstants(double beginRawMass,
                                                                                         double measurementsPerRawMass);
// Does not check the calibration mode.
std::shared_ptr<ICalibrationConstantsFunctionalFTMS04> makeSharedFunctionalFTMS04Constants(double beta, double freqHigh,
                                                                                           int calibMode,
                                                                                           int ftmsRawMode);
// Throws std::invalid_argument for calibration modes other than 1, 3, 5 and 6.
std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356> makeSharedFunctionalFTMS1356Constants(
    double alpha, double beta, double freqHigh, int calibMode, int ftmsRawMode);
// Calibration mode and raw mode both start at 0. For any other mode call SetCalibMode and
// SetFtmsRawMode before reading A0 or A1: with size 10 and width 900 the step is -100 in mode 0
// but -90 in mode 4.
std::shared_ptr<ICalibrationConstantsPhysicalFTMS> makeSharedPhysicalFTMSConstants(double freqLow, double freqWidth,
                                                                                   int size);

}  // namespace ovra::calibration::Constants
