/*
 * Constructs the quadratic time-of-flight model and computes its monotonic mass range, which the
 * quadratic term can limit.
 */
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"

#include "calibration-core/transformation/tof/tof_mass_ranges.h"

namespace ovra::calibration::Transformation {

CalibrationTransformatorTOFQuadratic::CalibrationTransformatorTOFQuadratic(
    std::shared_ptr<ICalibrationConstantsFunctionalTOF1> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical)
    : TofTransformator(kDegree, std::move(functional), std::move(physical)) {}

CalibrationTransformatorTOFQuadratic::CalibrationTransformatorTOFQuadratic(
    const CalibrationTransformatorTOFQuadratic& other)
    : TofTransformator(kDegree, other) {}

std::pair<double, double> CalibrationTransformatorTOFQuadratic::monotonicMassRange(double mass) const {
  const auto coefficients = tof1Coefficients(*this);
  // A negative c2 bends the curve back: with a1 = 1 and c2 = -0.1, sqrt(m) - 0.1 * m rises only up
  // to m = 25.
  return clampMonotonicRange(*this, tofMonotonicMassRange(coefficients.c, mass, 0.0));
}

}  // namespace ovra::calibration::Transformation
