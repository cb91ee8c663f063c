#pragma once

#include <memory>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::io::calibration {

// What both calibration readers do to a stored m/z calibration before handing
// it out: record the temperatures it was made at, mark it as a reference, or
// move its reference temperatures to those of a frame.

// Compensation mode of calibrations made at the two instrument temperatures.
inline constexpr int kTwoTemperatureCompensationMode = 3;

// False only when both factors are exactly 0; a NaN counts as a correction.
bool hasTemperatureCorrection(double dC1, double dC2);

// A transformator like the given time-of-flight one whose constants carry the
// reference temperatures t1, t2 and the correction factors dC1, dC2.
std::unique_ptr<ovra::calibration::ICalibrationTransformator> withTemperatureInfo(
    const ovra::calibration::ICalibrationTransformator& transformator, double t1, double t2, double dC1, double dC2);

// Marks an m/z calibration as a time-of-flight reflector MS calibration of the
// polarity.
void setReferenceMeasurementMode(ovra::calibration::ICalibrationTransformator& transformator, bool negativePolarity);

// A copy of an uncorrected reference that records the frame's temperatures as
// its own: its m/z values stay those of the reference. A reference without
// temperature information (an ion trap) is copied unchanged.
std::unique_ptr<ovra::calibration::ICalibrationTransformator> atFrameTemperatures(
    const ovra::calibration::ICalibrationTransformator& reference, double t1, double t2);

}  // namespace ovra::io::calibration
