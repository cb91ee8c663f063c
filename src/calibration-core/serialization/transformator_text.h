#pragma once

#include <ostream>
#include <string>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// The whole calibration as one line of text: the header with strategy, index offset and bounds,
// the zuv block and the data text of the model under the zuv correction. Replaces the content of
// out.
void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out);

// Writes the zuv block of the first zuv correction in the decorator chain, or the fixed empty
// block, and returns the calibration whose data text follows it.
const ICalibrationTransformator& SerializeZuvBlock(const ICalibrationTransformator& transformator, std::ostream& os);

}  // namespace ovra::calibration
