#pragma once

#include <memory>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"

namespace ovra::calibration {

// A decorator that reports precise masses: the wrapped transformator's mass is F(precise mass),
// F(p) = p + P(p) with P the zuv polynomial.
class ICalibrationTransformatorZUV : public virtual ICalibrationTransformator,
                                     public virtual ICalibrationTransformatorDecorator {
 public:
  // A clone of the stored polynomial.
  virtual std::shared_ptr<ICalibrationPolynomialZUV> GetPolynomial() const = 0;
  // Stores a clone and rebuilds the correction.
  virtual void SetPolynomial(std::shared_ptr<ICalibrationPolynomialZUV> polynomial) = 0;
  virtual bool GetUseZuv() const = 0;
  virtual void SetUseZuv(const bool& useZuv) = 0;
  // The smallest half width of the bracket in which MassToPreciseMass searches.
  virtual double GetSearchHalfWidth() const = 0;
  virtual void SetSearchHalfWidth(const double& halfWidth) = 0;
  virtual double PreciseMassToMass(double preciseMass) const = 0;
  virtual double MassToPreciseMass(double mass) const = 0;
  virtual void PreciseMassesToMasses(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  virtual void MassesToPreciseMasses(const std::vector<double>& src, std::vector<double>& dst) const = 0;
};

}  // namespace ovra::calibration
