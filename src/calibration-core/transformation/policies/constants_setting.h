#pragma once

#include <memory>

#include "calibration-core/constants/i_calibration_constants.h"

namespace ovra::calibration::Transformation {

// Sees both constants when a transformator receives them; most models need nothing.
struct ConstantsSettingNoAction {
  void operator()(const std::shared_ptr<ICalibrationConstantsFunctional>&,
                  const std::shared_ptr<ICalibrationConstantsPhysical>&) const {}
};

}  // namespace ovra::calibration::Transformation
