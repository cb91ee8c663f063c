#pragma once

#include <memory>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_constants_vantrel.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"

namespace ovra::calibration {

// The constructors of the models outside the two TOF families, as the factories reach them. Each
// maker is defined beside its model and passes the constants on unchanged; an empty pointer makes
// the model's constructor fail with "clone expects a non-null pointer".

std::unique_ptr<ICalibrationTransformator> makeFtms04Transformator(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS04> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical);
std::unique_ptr<ICalibrationTransformator> makeFtms15Transformator(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical);

std::unique_ptr<ICalibrationTransformator> makeVantrelLinearTransformator(
    std::shared_ptr<ICalibrationConstantsFunctionalVantrel> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalVantrel> physical);
std::unique_ptr<ICalibrationTransformator> makeVantrelQuadraticTransformator(
    std::shared_ptr<ICalibrationConstantsFunctionalVantrel> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalVantrel> physical);

// Whether the constants are the functional constants of the plain linear model.
bool isLinearFunctionalConstants(const ICalibrationConstantsFunctional* functional);
// The plain linear model; the functional constants reach its constructor as its own constants
// interface, or as an empty pointer when they are not.
std::unique_ptr<ICalibrationTransformator> makeLinearTransformator(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);

// The TOF/TOF polynomial of a TOF/TOF transformator, empty when it is not of that model's
// polynomial type; a transformator that is not a TOF/TOF model fails the cast with std::bad_cast.
std::shared_ptr<ICalibrationPolynomial> tofTofPolynomial(const ICalibrationTransformator& transformator);
// A TOF/TOF model from its polynomial and the TOF model inside it.
std::unique_ptr<ICalibrationTransformator> makeTofTofTransformator(std::shared_ptr<ICalibrationPolynomial> polynomial,
                                                                   std::unique_ptr<ICalibrationTransformator> inner);

}  // namespace ovra::calibration
