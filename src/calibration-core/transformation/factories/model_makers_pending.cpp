// The FTMS, ion-trap, linear and TOF/TOF models are built apart from the factories. Until their
// sources define the makers of model_makers.h, these definitions keep the library linkable: each
// refuses with std::logic_error, and no constants are taken for the linear model's.

#include <stdexcept>

#include "calibration-core/transformation/factories/model_makers.h"

namespace ovra::calibration {

namespace {

[[noreturn]] void unavailable(const char* model) {
  throw std::logic_error(std::string("The ") + model + " model is not part of this build.");
}

}  // namespace

std::unique_ptr<ICalibrationTransformator> makeFtms04Transformator(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS04>, std::shared_ptr<ICalibrationConstantsPhysicalFTMS>) {
  unavailable("FTMS mode 0/4");
}

std::unique_ptr<ICalibrationTransformator> makeFtms15Transformator(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356>, std::shared_ptr<ICalibrationConstantsPhysicalFTMS>) {
  unavailable("FTMS mode 1/5");
}

std::unique_ptr<ICalibrationTransformator> makeVantrelLinearTransformator(
    std::shared_ptr<ICalibrationConstantsFunctionalVantrel>, std::shared_ptr<ICalibrationConstantsPhysicalVantrel>) {
  unavailable("ion-trap linear");
}

std::unique_ptr<ICalibrationTransformator> makeVantrelQuadraticTransformator(
    std::shared_ptr<ICalibrationConstantsFunctionalVantrel>, std::shared_ptr<ICalibrationConstantsPhysicalVantrel>) {
  unavailable("ion-trap quadratic");
}

bool isLinearFunctionalConstants(const ICalibrationConstantsFunctional*) { return false; }

std::unique_ptr<ICalibrationTransformator> makeLinearTransformator(std::shared_ptr<ICalibrationConstantsFunctional>,
                                                                   std::shared_ptr<ICalibrationConstantsPhysical>) {
  unavailable("linear");
}

std::shared_ptr<ICalibrationPolynomial> tofTofPolynomial(const ICalibrationTransformator&) { unavailable("TOF/TOF"); }

std::unique_ptr<ICalibrationTransformator> makeTofTofTransformator(std::shared_ptr<ICalibrationPolynomial>,
                                                                   std::unique_ptr<ICalibrationTransformator>) {
  unavailable("TOF/TOF");
}

}  // namespace ovra::calibration
