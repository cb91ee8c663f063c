#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"

namespace ovra::calibration::Transformation {

// The value behind a zuv correction. Its text form is the zuv block of a calibrator text, always
// with the flag "bUse" 0: whether the correction is applied belongs to the decorator.
class CalibrationPolynomialZUV final : public virtual ICalibrationPolynomialZUV,
                                       public virtual ICalibrationSerializationConstants,
                                       public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationPolynomialZUV(const std::vector<double>& coefficients, double c0, double c2, double minMass,
                           double maxMass);

  std::unique_ptr<ICloneable> Clone() const override;

  double GetParentMass() const override { return parentMass_; }
  void SetParentMass(const double& value) override { parentMass_ = value; }
  double GetArgRangeMin() const override { return argRangeMin_; }
  void SetArgRangeMin(const double& value) override { argRangeMin_ = value; }
  double GetArgRangeMax() const override { return argRangeMax_; }
  void SetArgRangeMax(const double& value) override { argRangeMax_ = value; }
  bool Equals(std::shared_ptr<ICalibrationPolynomial> other) const override;
  std::vector<double> GetCoefficients() const override { return coefficients_; }
  std::string ToString() const override;

  int GetOrder() const override;
  double GetC0() const override { return c0_; }
  void SetC0(const double& value) override { c0_ = value; }
  double GetC2() const override { return c2_; }
  void SetC2(const double& value) override { c2_ = value; }
  double GetMinMass() const override { return minMass_; }
  void SetMinMass(const double& value) override { minMass_ = value; }
  double GetMaxMass() const override { return maxMass_; }
  void SetMaxMass(const double& value) override { maxMass_ = value; }
  void SetCoefficients(const std::vector<double>& coefficients) override;

  void Serialize(std::string& out) const override;
  // A block of order 0 holds no polynomial; it leaves this object as it was.
  std::string Deserialize(std::string text) override;

 private:
  std::vector<double> coefficients_;
  double parentMass_ = 0;
  double argRangeMin_ = 0;
  double argRangeMax_ = 0;
  double c0_;
  double c2_;
  double minMass_;
  double maxMass_;
};

}  // namespace ovra::calibration::Transformation
