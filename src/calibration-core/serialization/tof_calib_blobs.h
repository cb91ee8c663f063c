#pragma once

#include <memory>
#include <vector>

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformator;
class ICalibrationConstantsPhysical;

// The legacy blocks of the two TOF families. Which block is written depends on whether the
// transformator carries measurement-mode information and temperature-compensated constants. A failure
// leaves the byte vector as it was.
void writeTofCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);
void writeTof2CalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);

// Time delay and time base, then 0, 1 and 0 in the places of c0, c1 and c2.
LegacyBlock mapTofPhysicalConstants(const std::shared_ptr<ICalibrationConstantsPhysical>& physical);

}  // namespace ovra::calibration
