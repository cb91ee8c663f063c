#pragma once

#include <memory>

#include "calibration-core/transformation/gron/i_calibration_polynomial_gron.h"
#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// The TOF/TOF model: a TOF model for index and flight time, and a polynomial
// set between flight time and m/z.
class ICalibrationTransformatorGRON : public virtual ICalibrationTransformator {
 public:
  // The held set itself, not a copy.
  virtual std::shared_ptr<ICalibrationPolynomialGRON> GetPolynomial() const = 0;
  virtual void SetPolynomial(std::shared_ptr<ICalibrationPolynomialGRON> polynomial) = 0;
  virtual void SetPolynomialParameters(double parameter, double timeOffset) = 0;
  virtual double GetPolynomialParameter() const = 0;
  virtual double GetPolynomialTimeOffset() const = 0;
  virtual void SetPolynomialIntParameter(int value) = 0;
  virtual int GetPolynomialIntParameter() const = 0;
};

}  // namespace ovra::calibration
