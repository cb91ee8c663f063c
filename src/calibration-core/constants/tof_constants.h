#pragma once

#include <memory>
#include <string>

#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/constants/i_constants_tof.h"

namespace ovra::calibration::Constants {

class CalibrationConstantsFunctionalTOF1 : public virtual ICalibrationConstantsFunctionalTOF1,
                                           public virtual ICalibrationConstantsFunctionalComputationQuadratic,
                                           public virtual ICalibrationSerializationConstants,
                                           public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationConstantsFunctionalTOF1(double c0, double c1, double c2);
  CalibrationConstantsFunctionalTOF1(const CalibrationConstantsFunctionalTOF1&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  int GetCalibMode() const override { return calibMode_; }
  void SetCalibMode(const int& mode) override { calibMode_ = mode; }
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override;

  double GetC0() const override { return c0_; }
  void SetC0(const double& value) override { c0_ = value; }
  double GetC1() const override { return c1_; }
  void SetC1(const double& value) override { c1_ = value; }
  double GetC2() const override { return c2_; }
  void SetC2(const double& value) override { c2_ = value; }

  double GetConstantTerm() const override { return GetC0(); }
  void SetConstantTerm(const double& value) override { SetC0(value); }
  double GetLinearTerm() const override;
  void SetLinearTerm(const double& value) override;
  double GetQuadraticTerm() const override { return GetC2(); }
  void SetQuadraticTerm(const double& value) override { SetC2(value); }
  bool IsQuadraticFlagSet() const override { return false; }
  double GetSquaredLinearTerm() const override;

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  double c0_;
  double c1_;
  double c2_;
  int calibMode_ = -1;
};

class CalibrationConstantsPhysicalTOF : public virtual ICalibrationConstantsPhysicalTOF,
                                        public virtual ICalibrationConstantsPhysicalLinear,
                                        public virtual ICalibrationSerializationConstants,
                                        public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationConstantsPhysicalTOF(double timeDelay, double timeBase);
  CalibrationConstantsPhysicalTOF(const CalibrationConstantsPhysicalTOF&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const override;
  void AdaptRawIndexTransform(double first, double second) override;
  void AssimilateIndexOffset(double indexOffset) override;
  std::string ToString() const override;

  double GetA0() const override { return timeDelay_; }
  double GetA1() const override { return timeBase_; }

  double GetTimeDelay() const override { return timeDelay_; }
  void SetTimeDelay(const double& value) override { timeDelay_ = value; }
  double GetTimeBase() const override { return timeBase_; }
  void SetTimeBase(const double& value) override { timeBase_ = value; }

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  double timeDelay_;
  double timeBase_;
};

}  // namespace ovra::calibration::Constants
