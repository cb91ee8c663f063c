/*
 * Corrects TOF1 and TOF2 calibrations for the difference between the temperatures they were made
 * at and those of a spectrum. The work is done by the overload of performTemperatureCompensation
 * that takes three vectors: it turns the differences into one stretch factor and divides the
 * coefficients by it. The other overloads lead to it, one reading the reference from the constants
 * and one rebuilding a whole transformator. Those two need constants that already hold
 * compensation info, which addTemperatureCompensationInfo can attach beforehand. The inputs are
 * not changed; each result is a new object.
 */
#include "calibration-core/transformation/factories/temperature_compensation.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/factories/create_transformator_like.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/utilities/i_calibration_tof_utilities.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

using FunctionalPtr = std::unique_ptr<ICalibrationConstantsFunctional>;
using Compensation = std::function<FunctionalPtr(const ICalibrationConstantsFunctional&)>;

// Correction factors are in parts per million per unit of temperature, so the summed products are
// divided by this.
constexpr double kPpm = 1000000;
// The mode stored with compensated constants depends only on the number of temperatures: 1 for a
// single one, 3 for two or more.
constexpr int kModeSingleTemperature = 1;
constexpr int kModeSeveralTemperatures = 3;

// The compensated strategy counts as well, so constants that were compensated once can be
// compensated again.
bool isTof1(int strategy) {
  return strategy == TransformatorStrategy::TOF || strategy == TransformatorStrategy::TOFTemperatureCompensated;
}

bool isTof2(int strategy) {
  return strategy == TransformatorStrategy::TOF2 || strategy == TransformatorStrategy::TOF2TemperatureCompensated;
}

// Constants whose strategy names a TOF family are viewed through that family's interface; when they
// are not of it, the cast throws std::bad_cast.
template <class Interface>
const Interface& view(const ICalibrationConstantsFunctional& constants) {
  return dynamic_cast<const Interface&>(constants);
}

// stretchFactor reads all three vectors with one index, so their sizes must agree before it runs.
// Three empty vectors pass this check and are refused later by the caller.
void requireMatchingCounts(const std::vector<double>& referenceTemperatures,
                           const std::vector<double>& correctionFactors,
                           const std::vector<double>& spectrumTemperatures) {
  const std::string references = std::to_string(referenceTemperatures.size());
  if (referenceTemperatures.size() != correctionFactors.size())
    OVRA_THROW_LOCATED(std::runtime_error("Number of reference temperatures (" + references +
                                          ") must match number of compensation factors (" +
                                          std::to_string(correctionFactors.size()) + ")."));
  if (referenceTemperatures.size() != spectrumTemperatures.size())
    OVRA_THROW_LOCATED(std::runtime_error("Number of reference temperatures (" + references +
                                          ") must match number of spectrum temperatures (" +
                                          std::to_string(spectrumTemperatures.size()) + ")."));
}

// The coefficients that compensation touches, read by the constants' strategy.
struct TofCoefficients {
  // True for TOF2; decides at the end which kind of constants is made.
  bool secondFamily = false;
  double c0 = 0;
  // Holds the value of GetLinearTerm, not c1; it is converted to c1 only after the stretch has
  // been applied.
  double linearTerm = 0;
  double c2 = 0;
  // Stays 0 for TOF1, as does c4, since that family has neither term.
  double c3 = 0;
  // The mass shift. It is carried through compensation without being divided.
  double c4 = 0;
};

TofCoefficients readCoefficients(const ICalibrationConstantsFunctional& constants) {
  const int strategy = constants.GetTransformatorStrategy();
  if (isTof1(strategy)) {
    const auto& tof1 = view<ICalibrationConstantsFunctionalTOF1>(constants);
    // The braces fill TofCoefficients by position, so a change in the order of its fields must be
    // repeated here and in the TOF2 return below.
    return {false, tof1.GetC0(), tof1.GetLinearTerm(), tof1.GetC2(), 0, 0};
  }
  if (isTof2(strategy)) {
    const auto& tof2 = view<ICalibrationConstantsFunctionalTOF2>(constants);
    return {true, tof2.GetC0(), tof2.GetLinearTerm(), tof2.GetC2(), tof2.GetC3(), tof2.GetMassShift()};
  }
  OVRA_THROW_LOCATED(std::runtime_error("Unexpected strategy ID " + std::to_string(strategy) + "."));
}

// The stretch of the flight times between the reference and the spectrum temperatures.
double stretchFactor(const std::vector<double>& referenceTemperatures, const std::vector<double>& correctionFactors,
                     const std::vector<double>& spectrumTemperatures) {
  double sum = 0;
  // Each sensor contributes reference minus spectrum temperature times its factor, so
  // contributions of opposite sign can cancel.
  for (std::size_t i = 0; i < spectrumTemperatures.size(); ++i)
    sum += (referenceTemperatures[i] - spectrumTemperatures[i]) * correctionFactors[i];
  // Equal temperatures give exactly 1. A reference of 25, a spectrum temperature of 30 and a
  // factor of 20 give (25 - 30) * 20 = -100, so 0.9999: a warmer spectrum with a positive factor
  // makes the divided coefficients larger in magnitude.
  return sum / kPpm + 1;
}

std::unique_ptr<ICalibrationTransformator> compensateWith(const ICalibrationTransformator& transformator,
                                                          const ICalibrationConstantsPhysical* physical,
                                                          const Compensation& compensation) {
  const auto constants = transformator.GetFunctionalConstants();
  if (!constants) OVRA_THROW_LOCATED(std::runtime_error("Reference transformator needs non-null functional constants"));
  const FunctionalPtr compensated = compensation(*constants);
  // createTransformatorLike clones the constants it is given, so compensated may be destroyed when
  // this function returns. A null physical keeps the transformator's own physical constants.
  auto result = createTransformatorLike(transformator, compensated.get(), physical);
  // createTransformatorLike has just copied the measurement-mode information of the old
  // transformator; the compensated one is returned without it.
  result->SetMeasurementModeInfo(nullptr);
  return result;
}

}  // namespace

std::unique_ptr<ICalibrationTransformator> addTemperatureCompensationInfo(
    const ICalibrationTransformator& transformator, const TemperatureCompensationInfo& info, bool replace) {
  const auto constants = transformator.GetFunctionalConstants();
  if (!constants) OVRA_THROW_LOCATED(std::invalid_argument("need non-null functional constants"));
  // With replace set, existing info is dropped: the new constants take only the coefficients from
  // the old ones and everything else from info.
  if (!replace && dynamic_cast<const ICalibrationConstantsFunctionalTemperatureCompensation*>(constants.get()))
    OVRA_THROW(std::runtime_error("Already contains temp-comp info."));
  const int strategy = transformator.GetTransformatorStrategy();
  FunctionalPtr withInfo;
  if (isTof1(strategy)) {
    // The coefficients are copied as they stand, c1 directly and not through the linear term,
    // because attaching info does not shift the calibration.
    const auto& tof1 = view<ICalibrationConstantsFunctionalTOF1>(*constants);
    withInfo = Constants::makeFunctionalTOF1TemperatureCompensationConstants(
        tof1.GetC0(), tof1.GetC1(), tof1.GetC2(), info.temperatures, info.correctionFactors, info.compensationMode);
  } else if (isTof2(strategy)) {
    const auto& tof2 = view<ICalibrationConstantsFunctionalTOF2>(*constants);
    withInfo = Constants::makeFunctionalTOF2TemperatureCompensationConstants(
        tof2.GetC0(), tof2.GetC1(), tof2.GetC2(), tof2.GetC3(), tof2.GetMassShift(), info.temperatures,
        info.correctionFactors, info.compensationMode);
  } else {
    OVRA_THROW_LOCATED(std::runtime_error("Cannot add temperature-compensation info to a transformator of strategy " +
                                          std::to_string(strategy) + "."));
  }
  // The null keeps the physical constants. Measurement-mode information survives here, unlike in
  // compensateWith.
  return createTransformatorLike(transformator, withInfo.get(), nullptr);
}

std::unique_ptr<ICalibrationConstantsFunctional> performTemperatureCompensation(
    const ICalibrationConstantsFunctional& constants, const std::vector<double>& referenceTemperatures,
    const std::vector<double>& correctionFactors, const std::vector<double>& spectrumTemperatures) {
  requireMatchingCounts(referenceTemperatures, correctionFactors, spectrumTemperatures);
  const TofCoefficients old = readCoefficients(constants);
  const std::size_t n = spectrumTemperatures.size();
  // Only three empty vectors can get this far with n = 0, since unequal sizes were refused above.
  if (n == 0) OVRA_THROW(std::runtime_error("Number of temperatures must be > 0."));
  const int mode = n == 1 ? kModeSingleTemperature : kModeSeveralTemperatures;
  const double q = stretchFactor(referenceTemperatures, correctionFactors, spectrumTemperatures);
  // The stretch applies to the linear term, so that is divided first and c1 derived from the
  // result. A linear term of 2 with q = 0.9999 becomes about 2.0002.
  const double linearTerm = old.linearTerm / q;
  const double c1 = makeCalibrationTOFUtilities()->ConvertA1ToC1(linearTerm);
  const double c2 = old.c2 / q;
  // c0 is passed on unchanged. The spectrum temperatures are stored as the new reference, so a
  // further compensation starts from them, and repeating it with the same temperatures gives q =
  // 1.
  if (!old.secondFamily)
    return Constants::makeFunctionalTOF1TemperatureCompensationConstants(old.c0, c1, c2, spectrumTemperatures,
                                                                         correctionFactors, mode);
  // The cubic term is divided like the quadratic one, while the mass shift old.c4 goes through
  // untouched.
  const double c3 = old.c3 / q;
  return Constants::makeFunctionalTOF2TemperatureCompensationConstants(old.c0, c1, c2, c3, old.c4, spectrumTemperatures,
                                                                       correctionFactors, mode);
}

// The caller supplies only the spectrum temperatures, and their number must equal that of the
// stored reference temperatures and factors.
std::unique_ptr<ICalibrationConstantsFunctional> performTemperatureCompensation(
    const ICalibrationConstantsFunctional& constants, const std::vector<double>& spectrumTemperatures) {
  const auto* stored = dynamic_cast<const ICalibrationConstantsFunctionalTemperatureCompensation*>(&constants);
  if (stored == nullptr)
    OVRA_THROW_LOCATED(
        std::invalid_argument("Reference functional constants must have temperature-compensation info."));
  return performTemperatureCompensation(constants, stored->GetTemperatures(), stored->GetCorrectionFactors(),
                                        spectrumTemperatures);
}

std::unique_ptr<ICalibrationTransformator> performTemperatureCompensation(
    const ICalibrationTransformator& transformator, const std::vector<double>& spectrumTemperatures,
    const ICalibrationConstantsPhysical* physical) {
  // The lambda holds spectrumTemperatures by reference, which is sound because compensateWith
  // calls it before returning and does not keep it.
  const Compensation compensation = [&spectrumTemperatures](const ICalibrationConstantsFunctional& constants) {
    return performTemperatureCompensation(constants, spectrumTemperatures);
  };
  return compensateWith(transformator, physical, compensation);
}

// All four parameters have the same type, so a swapped pair would still compile; callers must keep
// the order acquisition mode, polarity, scan mode, MS/MS level.
std::shared_ptr<IMeasurementModeInfo> makeMeasurementModeInfo(std::uint8_t acquisitionMode, std::uint8_t polarity,
                                                              std::uint8_t scanMode, std::uint8_t msmsLevel) {
  return std::make_shared<Transformation::MeasurementModeInfo>(acquisitionMode, polarity, scanMode, msmsLevel);
}

}  // namespace ovra::calibration
