#pragma once

#include <sstream>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// The constants tag, then the physical and the functional constants' texts. Nothing is written
// when the calibration has no text form; the tag is written when its constants have none.
void SerializePraefixAndConstants(const ICalibrationTransformator& transformator, std::ostringstream& os);

}  // namespace ovra::calibration
