#pragma once

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_computation_views.h"

namespace ovra::calibration {

// First TOF family: flight time from c0, c1 (the models use a1 = 1e12 / c1) and c2.
class ICalibrationConstantsFunctionalTOF1 : public virtual ICalibrationConstantsFunctional,
                                            public virtual ICalibrationConstantsFunctionalComputationQuadratic {
 public:
  ~ICalibrationConstantsFunctionalTOF1() override = default;

  virtual double GetC0() const = 0;
  virtual void SetC0(const double& value) = 0;
  virtual double GetC1() const = 0;
  virtual void SetC1(const double& value) = 0;
  virtual double GetC2() const = 0;
  virtual void SetC2(const double& value) = 0;
};

// The digitizer grid: flight time = time delay + fractional index * time base.
class ICalibrationConstantsPhysicalTOF : public virtual ICalibrationConstantsPhysical {
 public:
  ~ICalibrationConstantsPhysicalTOF() override = default;

  virtual double GetTimeDelay() const = 0;
  virtual void SetTimeDelay(const double& value) = 0;
  virtual double GetTimeBase() const = 0;
  virtual void SetTimeBase(const double& value) = 0;
};

}  // namespace ovra::calibration
