/*
 * Gives raw-mass calculations access to a model's coefficients by their role in the polynomial,
 * not by the names the model stores them under. The linear, quadratic and cubic views build on
 * each other, so code that needs fewer terms can take a higher view; the mass shift stands apart
 * from that chain.
 */
#pragma once

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

// The views through which the raw-mass policies read the coefficients of a model.
class ICalibrationConstantsFunctionalComputationLinear : public virtual ICloneable {
 public:
  ~ICalibrationConstantsFunctionalComputationLinear() override = default;

  virtual double GetConstantTerm() const = 0;
  virtual void SetConstantTerm(const double& value) = 0;
  // The TOF classes store c1 and convert on each call, so a value set here may come back with
  // rounding.
  virtual double GetLinearTerm() const = 0;
  virtual void SetLinearTerm(const double& value) = 0;
};

// Virtual inheritance leaves one linear view in a class that reaches it by several paths.
class ICalibrationConstantsFunctionalComputationQuadratic
    : public virtual ICalibrationConstantsFunctionalComputationLinear {
 public:
  ~ICalibrationConstantsFunctionalComputationQuadratic() override = default;

  virtual double GetQuadraticTerm() const = 0;
  virtual void SetQuadraticTerm(const double& value) = 0;
  virtual bool IsQuadraticFlagSet() const = 0;
  virtual double GetSquaredLinearTerm() const = 0;
};

class ICalibrationConstantsFunctionalComputationCubic
    : public virtual ICalibrationConstantsFunctionalComputationQuadratic {
 public:
  ~ICalibrationConstantsFunctionalComputationCubic() override = default;

  virtual double GetCubicCoefficient() const = 0;
  virtual void SetCubicCoefficient(const double& value) = 0;
};

// The models of the second TOF family work on mass + shift.
class ICalibrationConstantsFunctionalComputationShift : public virtual ICloneable {
 public:
  ~ICalibrationConstantsFunctionalComputationShift() override = default;

  virtual double GetMassShift() const = 0;
  virtual void SetMassShift(const double& value) = 0;
};

}  // namespace ovra::calibration
