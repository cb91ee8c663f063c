#pragma once

#include "calibration-core/constants/i_computation_views.h"

namespace ovra::calibration::Constants {

// Storage behind the linear computation view for constants classes that keep
// the terms themselves (the TOF families derive theirs from c1 instead).
// Clone stays with the complete class.
class LinearFunctionalConstants : public virtual ICalibrationConstantsFunctionalComputationLinear {
 public:
  LinearFunctionalConstants() = default;
  LinearFunctionalConstants(double constantTerm, double linearTerm)
      : constantTerm_(constantTerm), linearTerm_(linearTerm) {}
  LinearFunctionalConstants(const LinearFunctionalConstants&) = default;

  double GetConstantTerm() const override { return constantTerm_; }
  void SetConstantTerm(const double& value) override { constantTerm_ = value; }
  double GetLinearTerm() const override { return linearTerm_; }
  void SetLinearTerm(const double& value) override { linearTerm_ = value; }

 private:
  double constantTerm_ = 0.0;
  double linearTerm_ = 1.0;
};

// The linear storage plus the quadratic term and its flag.
class QuadraticFunctionalConstants : public virtual ICalibrationConstantsFunctionalComputationQuadratic,
                                     public LinearFunctionalConstants {
 public:
  QuadraticFunctionalConstants() = default;
  QuadraticFunctionalConstants(double constantTerm, double linearTerm, double quadraticTerm)
      : LinearFunctionalConstants(constantTerm, linearTerm), quadraticTerm_(quadraticTerm) {}
  QuadraticFunctionalConstants(const QuadraticFunctionalConstants&) = default;

  double GetQuadraticTerm() const override { return quadraticTerm_; }
  void SetQuadraticTerm(const double& value) override { quadraticTerm_ = value; }
  bool IsQuadraticFlagSet() const override { return quadraticFlag_; }
  // Through the virtual getter, so a class that redefines the linear term is honoured.
  double GetSquaredLinearTerm() const override {
    const double linear = GetLinearTerm();
    return linear * linear;
  }
  void SetQuadraticFlag(const bool& flag) { quadraticFlag_ = flag; }

 private:
  double quadraticTerm_ = 0.0;
  bool quadraticFlag_ = true;
};

}  // namespace ovra::calibration::Constants
