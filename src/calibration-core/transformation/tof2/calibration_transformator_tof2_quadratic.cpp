/*
 * Builds the second-order shifted model and finds the monotonic masses that its own inversion can
 * also handle.
 */
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_quadratic.h"

#include "calibration-core/transformation/tof/tof_mass_ranges.h"

namespace ovra::calibration::Transformation {

CalibrationTransformatorTOF2Quadratic::CalibrationTransformatorTOF2Quadratic(
    std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical)
    : TofTransformator(kDegree, std::move(functional), std::move(physical)) {}

CalibrationTransformatorTOF2Quadratic::CalibrationTransformatorTOF2Quadratic(
    const CalibrationTransformatorTOF2Quadratic& other)
    : TofTransformator(kDegree, other) {}

std::pair<double, double> CalibrationTransformatorTOF2Quadratic::monotonicMassRange(double mass) const {
  auto coefficients = tof2Coefficients(*this);
  // Only c0, c1 and c2 belong to this law, so c3 must not influence the range.
  coefficients.c.resize(3);
  // The clamp calls back into this model's conversions, so the ends it returns depend on them as
  // well as on the polynomial.
  return clampMonotonicRange(*this, tofMonotonicMassRange(coefficients.c, mass, coefficients.shift));
}

}  // namespace ovra::calibration::Transformation
