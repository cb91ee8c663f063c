#pragma once

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformator;
class ICalibrationTransformatorFTMS;

// The blocks keep the names their layouts have always had.
// NOLINTBEGIN(bugprone-reserved-identifier)

// c0, c1 and c2 of the ion-trap functional constants, then begin raw mass and measurements per raw
// mass.
struct _ION_TRAP_CAL_PARAM : SizedLegacyBlock<40> {};
// Calibration mode (int32), alpha (0 in modes 0 and 4), beta, freq high, the quadratic flag (int32, 0
// in modes 0 and 4), grid size and FTMS raw mode (int32 each), freq low and freq width.
struct _FTMS_CAL_PARAM : SizedLegacyBlock<56> {};

// NOLINTEND(bugprone-reserved-identifier)

// Each mapping clears its block, then fills it from the transformator; constants of another model
// fail with std::invalid_argument.
namespace VYXConversionUtil {

void MapVYX2JOQ(_ION_TRAP_CAL_PARAM& block, const ICalibrationTransformator& transformator);
// Calibration modes beyond 6 fail with std::invalid_argument; mode 2 has no block and fails with
// std::runtime_error.
void MapVYX2JOQ(_FTMS_CAL_PARAM& block, const ICalibrationTransformatorFTMS& transformator);

}  // namespace VYXConversionUtil

}  // namespace ovra::calibration
