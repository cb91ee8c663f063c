#pragma once

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_computation_views.h"

namespace ovra::calibration {

// The plain linear model: mass = c0 + c1 * raw. The library has no class of
// its own behind it; callers bring their constants.
class ICalibrationConstantsFunctionalLinear : public virtual ICalibrationConstantsFunctional,
                                              public virtual ICalibrationConstantsFunctionalComputationLinear {
 public:
  ~ICalibrationConstantsFunctionalLinear() override = default;

  virtual double GetC0() const = 0;
  virtual void SetC0(const double& value) = 0;
  virtual double GetC1() const = 0;
  virtual void SetC1(const double& value) = 0;
};

}  // namespace ovra::calibration
