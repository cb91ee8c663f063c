#pragma once

#include <ostream>
#include <string>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// The whole calibration as one line of text: header, zuv block and the model's
// constants. Replaces the content of out.
void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out);

// Writes the zuv block of a decorator chain and returns the transformator whose
// data text follows it.
const ICalibrationTransformator& SerializeZuvBlock(const ICalibrationTransformator& transformator, std::ostream& os);

}  // namespace ovra::calibration
