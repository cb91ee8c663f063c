#pragma once

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_computation_views.h"

namespace ovra::calibration {

// Ion trap: raw mass as a quadratic polynomial of mass.
class ICalibrationConstantsFunctionalVantrel : public virtual ICalibrationConstantsFunctional,
                                               public virtual ICalibrationConstantsFunctionalComputationQuadratic {
 public:
  ~ICalibrationConstantsFunctionalVantrel() override = default;

  virtual double GetC0() const = 0;
  virtual void SetC0(const double& value) = 0;
  virtual double GetC1() const = 0;
  virtual void SetC1(const double& value) = 0;
  virtual double GetC2() const = 0;
  virtual void SetC2(const double& value) = 0;
};

// raw = (fractional index + index offset + begin raw mass) / measurements per raw mass
class ICalibrationConstantsPhysicalVantrel : public virtual ICalibrationConstantsPhysical {
 public:
  ~ICalibrationConstantsPhysicalVantrel() override = default;

  virtual double GetBeginRawMass() const = 0;
  virtual void SetBeginRawMass(const double& value) = 0;
  virtual double GetMeasurementsPerRawMass() const = 0;
  virtual void SetMeasurementsPerRawMass(const double& value) = 0;
};

}  // namespace ovra::calibration
