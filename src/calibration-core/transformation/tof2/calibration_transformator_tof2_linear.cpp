/*
 * Builds the first-order shifted model and derives its monotonic range from c0, c1 and the mass
 * shift.
 */
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_linear.h"

#include "calibration-core/transformation/tof/tof_mass_ranges.h"

namespace ovra::calibration::Transformation {

CalibrationTransformatorTOF2Linear::CalibrationTransformatorTOF2Linear(
    std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical)
    : TofTransformator(kDegree, std::move(functional), std::move(physical)) {}

CalibrationTransformatorTOF2Linear::CalibrationTransformatorTOF2Linear(const CalibrationTransformatorTOF2Linear& other)
    : TofTransformator(kDegree, other) {}

std::pair<double, double> CalibrationTransformatorTOF2Linear::monotonicMassRange(double mass) const {
  auto coefficients = tof2Coefficients(*this);
  // tof2Coefficients returns four terms; without the cut, c2 and c3 would shape the range of a law
  // that doesn't use them. The result isn't clamped by round trips as in the quadratic model.
  coefficients.c.resize(2);
  return tofMonotonicMassRange(coefficients.c, mass, coefficients.shift);
}

}  // namespace ovra::calibration::Transformation
