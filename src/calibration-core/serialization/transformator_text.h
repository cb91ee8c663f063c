#pragma once

#include <string>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// The whole calibration as one line of text; replaces the content of out.
void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out);

}  // namespace ovra::calibration
