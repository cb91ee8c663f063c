#pragma once

#include <vector>

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformator;

// c0 and c1 of the plain linear constants: 16 bytes.
LegacyBlock mapLinearCalibration(const ICalibrationTransformator& transformator);

// Appends the linear block; a failure leaves the byte vector as it was.
void writeLinearCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
