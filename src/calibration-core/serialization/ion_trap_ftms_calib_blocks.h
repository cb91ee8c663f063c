#pragma once

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformator;

// c0, c1 and c2 of the ion-trap functional constants, then begin raw mass and measurements per raw
// mass: 40 bytes.
LegacyBlock mapIonTrapCalibration(const ICalibrationTransformator& transformator);

// The FTMS block of 56 bytes: calibration mode, alpha (0 in modes 0 and 4), beta, freq high, the
// quadratic flag, grid size, FTMS raw mode, freq low and freq width. Calibration mode 2 has no
// block.
LegacyBlock mapFtmsCalibration(const ICalibrationTransformator& transformator);

}  // namespace ovra::calibration
