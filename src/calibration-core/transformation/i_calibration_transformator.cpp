#include "calibration-core/transformation/i_calibration_transformator.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

std::pair<double, double> ICalibrationTransformator::monotonicMassRange(double) const {
  OVRA_THROW(std::runtime_error("monotonicMassRange() not yet implemented for this particular transformator."));
}

std::pair<double, double> ICalibrationTransformator::usableMassRange(double, double) const {
  OVRA_THROW(std::runtime_error("usableMassRange() not yet implemented for this particular transformator."));
}

}  // namespace ovra::calibration
