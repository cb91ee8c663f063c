#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

// A correction polynomial of a calibration, coefficients from the constant term upwards, with the
// parent mass and argument range it was fitted for.
class ICalibrationPolynomial : public virtual ICloneable {
 public:
  virtual double GetParentMass() const = 0;
  virtual void SetParentMass(const double& value) = 0;
  virtual double GetArgRangeMin() const = 0;
  virtual void SetArgRangeMin(const double& value) = 0;
  virtual double GetArgRangeMax() const = 0;
  virtual void SetArgRangeMax(const double& value) = 0;
  virtual bool Equals(std::shared_ptr<ICalibrationPolynomial> other) const = 0;
  virtual std::vector<double> GetCoefficients() const = 0;
  virtual std::string ToString() const = 0;
};

// The zuv correction: a polynomial in the mass, valid in [min mass, max mass], with the TOF
// coefficients c0 and c2 it was made with. Its order is the number of coefficients minus one.
class ICalibrationPolynomialZUV : public virtual ICalibrationPolynomial {
 public:
  virtual int GetOrder() const = 0;
  virtual double GetC0() const = 0;
  virtual void SetC0(const double& value) = 0;
  virtual double GetC2() const = 0;
  virtual void SetC2(const double& value) = 0;
  virtual double GetMinMass() const = 0;
  virtual void SetMinMass(const double& value) = 0;
  virtual double GetMaxMass() const = 0;
  virtual void SetMaxMass(const double& value) = 0;
  virtual void SetCoefficients(const std::vector<double>& coefficients) = 0;
};

}  // namespace ovra::calibration
