#pragma once

#include <memory>
#include <vector>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"

namespace ovra::calibration {

// Every m/z transformator of the program is made here. Each result is a new object in sole
// ownership holding clones of the constants passed in; the caller's constants stay untouched.
//
// The family follows from the dynamic type of the functional constants (TOF2, TOF1, FTMS, ion trap,
// linear, tested in this order), the model inside a family from which coefficients are zero or
// from the FTMS calibration mode. The physical constants must belong to the same family.
std::unique_ptr<ICalibrationTransformator> createTransformator(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);

// The family entry points check the functional constants only; physical constants of another
// family reach the model's constructor as an empty pointer, which it rejects.
std::unique_ptr<ICalibrationTransformator> createTransformatorIcr(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);
std::unique_ptr<ICalibrationTransformator> createTransformatorTof2(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);
std::unique_ptr<ICalibrationTransformator> createTransformatorTof(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);
std::unique_ptr<ICalibrationTransformator> createTransformatorTrap(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);

std::unique_ptr<ICalibrationTransformator> makeCalibrationTransformatorLinear(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical);

// A TOF1 model from plain numbers: linear when c2 is 0, else quadratic.
std::unique_ptr<ICalibrationTransformator> makeTofTransformator(double timeDelay, double timeBase, double c0, double c1,
                                                                double c2);

std::shared_ptr<ICalibrationPolynomialZUV> makeCalibrationPolynomialZUV(const std::vector<double>& coefficients,
                                                                        double c0, double c2, double minMass,
                                                                        double maxMass);

// A zuv decorator over a clone of inner, with the correction switched on.
std::unique_ptr<ICalibrationTransformator> makeCalibrationTransformatorZUV(
    std::shared_ptr<ICalibrationTransformator> inner, std::shared_ptr<ICalibrationPolynomialZUV> polynomial);

namespace detail {

// An ion-trap calibration is linear when c1 * 1e-9 >= |c2|; a NaN or a negative c1 makes it quadratic.
bool trapCalibrationIsLinear(double c1, double c2);

}  // namespace detail

}  // namespace ovra::calibration
