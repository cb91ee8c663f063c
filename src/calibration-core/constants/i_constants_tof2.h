#pragma once

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_computation_views.h"

namespace ovra::calibration {

// Second TOF family: flight time as a cubic in the square root of mass + shift. The shift (c4) is
// reached only through the shift view.
class ICalibrationConstantsFunctionalTOF2 : public virtual ICalibrationConstantsFunctional,
                                            public virtual ICalibrationConstantsFunctionalComputationShift,
                                            public virtual ICalibrationConstantsFunctionalComputationCubic {
 public:
  ~ICalibrationConstantsFunctionalTOF2() override = default;

  virtual double GetC0() const = 0;
  virtual void SetC0(const double& value) = 0;
  virtual double GetC1() const = 0;
  virtual void SetC1(const double& value) = 0;
  virtual double GetC2() const = 0;
  virtual void SetC2(const double& value) = 0;
  virtual double GetC3() const = 0;
  virtual void SetC3(const double& value) = 0;
};

}  // namespace ovra::calibration
