#pragma once

#include <utility>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration::Transformation {

// The mass interval around mass on which the flight time
// c0 + sqrt(1e12 / c1) * s + c2 * s^2 + c3 * s^3, s = sqrt(m + shift), increases.
// coefficients holds c0, c1 and as many higher ones as the model has.
std::pair<double, double> tofMonotonicMassRange(const std::vector<double>& coefficients, double mass, double shift);

// The coefficients c0, c1, c2 (and c3) and the mass shift of a fresh clone of
// the functional constants of a first- or second-family model.
struct TofCoefficients {
  std::vector<double> c;
  double shift = 0.0;
};
TofCoefficients tof1Coefficients(const ICalibrationTransformator& transformator);
TofCoefficients tof2Coefficients(const ICalibrationTransformator& transformator);

// Narrows a monotonic range until both ends survive a round trip mass -> time
// -> mass through the model; the lower end is settled before the upper one.
std::pair<double, double> clampMonotonicRange(const ICalibrationTransformator& transformator,
                                              std::pair<double, double> range);

}  // namespace ovra::calibration::Transformation
