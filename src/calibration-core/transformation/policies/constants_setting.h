#pragma once

#include <memory>

#include "calibration-core/constants/i_calibration_constants.h"

namespace ovra::calibration::Transformation {

// Sees both constants when a transformator receives them; most models need nothing.
struct ConstantsSettingNoAction {
  void operator()(const std::shared_ptr<ICalibrationConstantsFunctional>&,
                  const std::shared_ptr<ICalibrationConstantsPhysical>&) const {}
};

// The FTMS grid follows the calibration mode and the FTMS raw mode of the
// functional constants, copied into the physical ones when a model is built.
struct ConstantsSettingAdjustForFTMS {
  void operator()(const std::shared_ptr<ICalibrationConstantsFunctional>& functional,
                  const std::shared_ptr<ICalibrationConstantsPhysical>& physical) const;
};

}  // namespace ovra::calibration::Transformation
