/*
 * Builds the linear and the quadratic ion-trap transformator and returns each through the
 * ICalibrationTransformator interface, so that callers need not name the concrete classes. Both
 * take the same pair of functional and physical constants and pass the pointers on without a null
 * check of their own.
 */
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/vantrel/calibration_transformator_vantrel_linear.h"
#include "calibration-core/transformation/vantrel/calibration_transformator_vantrel_quadratic.h"

namespace ovra::calibration {

std::unique_ptr<ICalibrationTransformator> makeVantrelLinearTransformator(
    std::shared_ptr<ICalibrationConstantsFunctionalVantrel> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalVantrel> physical) {
  // The pointers arrive by value, so moving them hands over the maker's own references and leaves
  // any that the caller kept untouched.
  return std::make_unique<Transformation::CalibrationTransformatorVantrelLinear>(std::move(functional),
                                                                                 std::move(physical));
}

std::unique_ptr<ICalibrationTransformator> makeVantrelQuadraticTransformator(
    std::shared_ptr<ICalibrationConstantsFunctionalVantrel> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalVantrel> physical) {
  return std::make_unique<Transformation::CalibrationTransformatorVantrelQuadratic>(std::move(functional),
                                                                                    std::move(physical));
}

}  // namespace ovra::calibration
