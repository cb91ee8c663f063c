#pragma once

#include <vector>

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformator;

// c0 and c1 of the plain linear constants. The block keeps the name its layout has always had.
struct _LINEAR_CAL_PARAM : SizedLegacyBlock<16> {};  // NOLINT(bugprone-reserved-identifier)

namespace VYXConversionUtil {

// Clears the block and fills it; constants of another model fail with std::invalid_argument.
void MapVYX2JOQ(_LINEAR_CAL_PARAM& block, const ICalibrationTransformator& transformator);

}  // namespace VYXConversionUtil

// Appends the linear block; a failure leaves the byte vector as it was.
void writeLinearCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
