#pragma once

#include <memory>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// A new transformator of like's model, from the given constants (cloned) or, where a pointer is
// null, from like's own. The model is chosen again from the constants, so new coefficients may
// change it within its family. like's index offset, measurement-mode information and zuv
// correction are carried over; its other decorators are not.
//
// A TOF/TOF transformator takes new physical constants only: it gets a new TOF model inside and
// keeps its polynomial.
std::unique_ptr<ICalibrationTransformator> createTransformatorLike(const ICalibrationTransformator& like,
                                                                   const ICalibrationConstantsFunctional* functional,
                                                                   const ICalibrationConstantsPhysical* physical);

}  // namespace ovra::calibration
