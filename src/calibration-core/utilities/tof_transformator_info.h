#pragma once

namespace ovra::calibration {

class ICalibrationTransformator;

// The digitizer grid and the constant term of a TOF calibration of either family. Fails with
// std::runtime_error when the transformator is not a TOF one; outputs written before the failure
// keep their new values.
void getTofInfo(const ICalibrationTransformator& transformator, double& timeDelay, double& timeBase, double& c0);

}  // namespace ovra::calibration
