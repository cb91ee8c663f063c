/*
 * Reads the digitizer grid and c0 out of a transformator by downcasting its constants: the
 * physical ones must be TOF constants, then the functional ones are tried as TOF1 and after that
 * as TOF2, and the first match supplies c0.
 */
#include "calibration-core/utilities/tof_transformator_info.h"

#include <memory>
#include <stdexcept>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

void getTofInfo(const ICalibrationTransformator& transformator, double& timeDelay, double& timeBase, double& c0) {
  const auto physical =
      std::dynamic_pointer_cast<ICalibrationConstantsPhysicalTOF>(transformator.GetPhysicalConstants());
  if (!physical) OVRA_THROW(std::runtime_error("No TOF physical constants available."));
  timeDelay = physical->GetTimeDelay();
  timeBase = physical->GetTimeBase();
  if (const auto tof1 =
          std::dynamic_pointer_cast<ICalibrationConstantsFunctionalTOF1>(transformator.GetFunctionalConstants())) {
    c0 = tof1->GetC0();
    return;
  }
  if (const auto tof2 =
          std::dynamic_pointer_cast<ICalibrationConstantsFunctionalTOF2>(transformator.GetFunctionalConstants())) {
    c0 = tof2->GetC0();
    return;
  }
  // Here c0 is still unwritten, while timeDelay and timeBase already carry this transformator's
  // values.
  OVRA_THROW(std::runtime_error("Expected TOF1 or TOF2 functional constants."));
}

}  // namespace ovra::calibration
