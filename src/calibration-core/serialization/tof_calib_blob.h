#pragma once

#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// Append the legacy binary block of a first- or second-family TOF model.
void writeTofCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);
void writeTof2CalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
