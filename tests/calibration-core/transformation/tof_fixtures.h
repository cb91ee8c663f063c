#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "calibration-core/constants/tof2_constants.h"
#include "calibration-core/constants/tof_constants.h"

namespace ovra::calibration::testing {

// Physical constants with time = fractional index, unless a test asks otherwise.
inline std::shared_ptr<ICalibrationConstantsPhysicalTOF> grid(double timeDelay = 0.0, double timeBase = 1.0) {
  return std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(timeDelay, timeBase);
}

inline std::shared_ptr<ICalibrationConstantsFunctionalTOF1> tof1(double c0, double c1, double c2) {
  return std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(c0, c1, c2);
}

inline std::shared_ptr<ICalibrationConstantsFunctionalTOF2> tof2(double c0, double c1, double c2, double c3,
                                                                 double c4) {
  return std::make_shared<Constants::CalibrationConstantsFunctionalTOF2>(c0, c1, c2, c3, c4);
}

// Which kind of error a call raised, and its text: a model's own errors are
// logic errors, a failed parallel batch a runtime error.
template <class F>
std::string errorOf(F call) {
  try {
    call();
  } catch (const std::logic_error& e) {
    return std::string("logic: ") + e.what();
  } catch (const std::runtime_error& e) {
    return std::string("runtime: ") + e.what();
  }
  return "none";
}

// c1 for a linear term a1 = 1e12 / c1 of 1.
inline constexpr double kUnitSlope = 1e12;

}  // namespace ovra::calibration::testing
