/*
 * Constructs the linear time-of-flight model and computes the mass range around a given mass in
 * which its law is monotonic.
 */
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"

#include "calibration-core/transformation/tof/tof_mass_ranges.h"

namespace ovra::calibration::Transformation {

CalibrationTransformatorTOFLinear::CalibrationTransformatorTOFLinear(
    std::shared_ptr<ICalibrationConstantsFunctionalTOF1> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical)
    : TofTransformator(kDegree, std::move(functional), std::move(physical)) {}

CalibrationTransformatorTOFLinear::CalibrationTransformatorTOFLinear(const CalibrationTransformatorTOFLinear& other)
    : TofTransformator(kDegree, other) {}

std::pair<double, double> CalibrationTransformatorTOFLinear::monotonicMassRange(double mass) const {
  auto coefficients = tof1Coefficients(*this);
  // The quadratic model uses this list whole; here the last entry is dropped from the local object
  // only. The list must not be empty.
  coefficients.c.pop_back();
  return tofMonotonicMassRange(coefficients.c, mass, 0.0);
}

}  // namespace ovra::calibration::Transformation
