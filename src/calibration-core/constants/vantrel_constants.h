#pragma once

#include <memory>
#include <string>

#include "calibration-core/constants/coefficient_holders.h"
#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/constants/i_constants_vantrel.h"

namespace ovra::calibration::Constants {

// Raw mass = c0 + c1 * mass + c2 * mass^2; the quadratic flag is always set.
class CalibrationConstantsFunctionalVantrel : public virtual ICalibrationConstantsFunctionalVantrel,
                                              public virtual ICalibrationSerializationConstants,
                                              public virtual ICalibrationDeserializationConstants,
                                              public virtual QuadraticFunctionalConstants {
 public:
  CalibrationConstantsFunctionalVantrel(double c0, double c1, double c2);
  CalibrationConstantsFunctionalVantrel(const CalibrationConstantsFunctionalVantrel&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  int GetCalibMode() const override { return calibMode_; }
  void SetCalibMode(const int& mode) override { calibMode_ = mode; }
  // Unlike other constants, the coefficients must agree exactly.
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override;

  double GetC0() const override { return GetConstantTerm(); }
  void SetC0(const double& value) override { SetConstantTerm(value); }
  double GetC1() const override { return GetLinearTerm(); }
  void SetC1(const double& value) override { SetLinearTerm(value); }
  double GetC2() const override { return GetQuadraticTerm(); }
  void SetC2(const double& value) override { SetQuadraticTerm(value); }

  // The calibration mode is not part of the text.
  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  int calibMode_ = -1;
};

// raw = (fractional index + index offset + begin raw mass) / measurements per raw mass
class CalibrationConstantsPhysicalVantrel : public virtual ICalibrationConstantsPhysicalVantrel,
                                            public virtual ICalibrationConstantsPhysicalLinear,
                                            public virtual ICalibrationSerializationConstants,
                                            public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationConstantsPhysicalVantrel(double beginRawMass, double measurementsPerRawMass);
  CalibrationConstantsPhysicalVantrel(const CalibrationConstantsPhysicalVantrel&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const override;
  // Puts raw mass `first` at fractional index 0; `second` is not used.
  void AdaptRawIndexTransform(double first, double second) override;
  void AssimilateIndexOffset(double indexOffset) override { beginRawMass_ = beginRawMass_ + indexOffset; }
  std::string ToString() const override;

  double GetA0() const override { return beginRawMass_ / measurementsPerRawMass_; }
  double GetA1() const override { return 1 / measurementsPerRawMass_; }

  double GetBeginRawMass() const override { return beginRawMass_; }
  void SetBeginRawMass(const double& value) override { beginRawMass_ = value; }
  double GetMeasurementsPerRawMass() const override { return measurementsPerRawMass_; }
  void SetMeasurementsPerRawMass(const double& value) override { measurementsPerRawMass_ = value; }

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  double beginRawMass_;
  double measurementsPerRawMass_;
};

}  // namespace ovra::calibration::Constants
