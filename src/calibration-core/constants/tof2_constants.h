/*
 * Declares the TOF2 constants, which keep five coefficients and a calib mode and show them both
 * under their stored names and through the computation views. Both sets of accessors work on the
 * same fields, so a write through one is seen at once through the other.
 */
#pragma once

#include <memory>
#include <string>

#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/constants/i_constants_tof2.h"

namespace ovra::calibration::Constants {

class CalibrationConstantsFunctionalTOF2 : public virtual ICalibrationConstantsFunctionalTOF2,
                                           public virtual ICalibrationSerializationConstants,
                                           public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationConstantsFunctionalTOF2(double c0, double c1, double c2, double c3, double c4);
  CalibrationConstantsFunctionalTOF2(const CalibrationConstantsFunctionalTOF2&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  int GetCalibMode() const override { return calibMode_; }
  void SetCalibMode(const int& mode) override { calibMode_ = mode; }
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  // Nothing to fold in: the physical constants take up the index offset by moving the time delay.
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override;

  double GetConstantTerm() const override { return c0_; }
  void SetConstantTerm(const double& value) override { c0_ = value; }
  double GetLinearTerm() const override;
  void SetLinearTerm(const double& value) override;
  double GetQuadraticTerm() const override { return c2_; }
  void SetQuadraticTerm(const double& value) override { c2_ = value; }
  // Stays false whatever c2 holds, so a nonzero quadratic term cannot be detected through it.
  bool IsQuadraticFlagSet() const override { return false; }
  double GetSquaredLinearTerm() const override;
  double GetCubicCoefficient() const override { return c3_; }
  void SetCubicCoefficient(const double& value) override { c3_ = value; }
  double GetMassShift() const override { return c4_; }
  void SetMassShift(const double& value) override { c4_ = value; }

  double GetC0() const override { return c0_; }
  void SetC0(const double& value) override { c0_ = value; }
  double GetC1() const override { return c1_; }
  void SetC1(const double& value) override { c1_ = value; }
  double GetC2() const override { return c2_; }
  void SetC2(const double& value) override { c2_ = value; }
  double GetC3() const override { return c3_; }
  void SetC3(const double& value) override { c3_ = value; }

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  double c0_;
  // Kept in the stored form; the linear term is converted from it on each call.
  double c1_;
  double c2_;
  double c3_;
  // Has no GetC4 or SetC4; the mass shift accessors are the way to it.
  double c4_;
  // Not a constructor argument: it stays -1 until SetCalibMode or Deserialize sets it, and copies
  // carry it along.
  int calibMode_ = -1;
};

}  // namespace ovra::calibration::Constants
