#pragma once

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration::Transformation {

// The mass width of an index window of width indexWidth centred on mass; a
// window reaching below index 0 is moved up to start there.
double indexWidthToMass(const ICalibrationTransformator& transformator, double mass, double indexWidth);

// The index width of a mass window of width massWidth centred on mass; a window
// reaching below the mass of index 0 is moved up to start there.
double massWidthToIndex(const ICalibrationTransformator& transformator, double mass, double massWidth);

}  // namespace ovra::calibration::Transformation
