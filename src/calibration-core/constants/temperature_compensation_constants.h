/*
 * Declares TOF constants that carry temperature compensation data next to their mass coefficients.
 * A shared base keeps the lists and the mode and offers protected helpers for text and comparison;
 * the two concrete classes add the coefficients, one by holding a TOF1 object and the other by
 * deriving from the TOF2 class. Their Serialize, Deserialize, Equals and ToString each handle the
 * coefficients first and then call on the shared base.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/tof2_constants.h"

namespace ovra::calibration::Constants {

// The temperature lists and mode that both TOF families carry in the same way.
class TemperatureCompensationValues : public virtual ICalibrationConstantsFunctionalTemperatureCompensation {
 public:
  // Returns a copy, so changing the result does not change the constants; new values go in through
  // SetTemperatures.
  std::vector<double> GetTemperatures() const override { return temperatures_; }
  void SetTemperatures(const std::vector<double>& temperatures) override;
  std::vector<double> GetCorrectionFactors() const override { return correctionFactors_; }
  // Leaves the mode as it is, so the order matters only between SetTemperatures and
  // SetCompensationMode.
  void SetCorrectionFactors(const std::vector<double>& factors) override { correctionFactors_ = factors; }
  bool IsCompensationEnabled() const override;
  int GetCompensationMode() const override { return compensationMode_; }
  void SetCompensationMode(int mode) override { compensationMode_ = mode; }

 protected:
  // As a virtual base, this part is constructed by the most derived class, so each concrete
  // constructor, copying included, has to name it in its own initializer list.
  TemperatureCompensationValues(const std::vector<double>& temperatures, const std::vector<double>& factors, int mode);

  // The text after the base constants' own: the mode, the lists and the three terms of the view.
  void SerializeCompensation(const ICalibrationConstantsFunctionalComputationQuadratic& terms, std::string& out) const;
  // Reads what SerializeCompensation wrote up to the lists; the terms stay at the front of the rest.
  std::string DeserializeCompensation(const std::string& text);
  // The second argument is the text between the mode and the word "temperatures", the one place
  // where the two families print differently.
  std::string CompensationText(const char* className, const char* beforeTemperatures) const;
  // Takes the interface, so the other side may belong to either TOF family; the family check is
  // left to the caller.
  bool SameTemperatures(const ICalibrationConstantsFunctionalTemperatureCompensation& other) const;

 private:
  std::vector<double> temperatures_;
  std::vector<double> correctionFactors_;
  // Any int is accepted and kept; 1 and 3 enable compensation, and every other value counts as
  // disabled.
  int compensationMode_;
};

// Coefficients, their computation view and the calib mode all live in the inner object, so there
// is no second copy here to keep in step.
class CalibrationConstantsFunctionalTOF1TemperatureCompensation : public virtual TemperatureCompensationValues,
                                                                  public virtual ICalibrationConstantsFunctionalTOF1,
                                                                  public virtual ICalibrationSerializationConstants,
                                                                  public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationConstantsFunctionalTOF1TemperatureCompensation(double c0, double c1, double c2,
                                                            const std::vector<double>& temperatures,
                                                            const std::vector<double>& factors, int mode);
  CalibrationConstantsFunctionalTOF1TemperatureCompensation(
      const CalibrationConstantsFunctionalTOF1TemperatureCompensation& other);

  std::unique_ptr<ICloneable> Clone() const override;

  int GetCalibMode() const override { return tof1_->GetCalibMode(); }
  void SetCalibMode(const int& mode) override { tof1_->SetCalibMode(mode); }
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  // Empty because the offset belongs to the index-to-time grid; the relation between time and mass
  // does not depend on it.
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override;

  double GetC0() const override { return tof1_->GetC0(); }
  void SetC0(const double& value) override { tof1_->SetC0(value); }
  double GetC1() const override { return tof1_->GetC1(); }
  void SetC1(const double& value) override { tof1_->SetC1(value); }
  double GetC2() const override { return tof1_->GetC2(); }
  void SetC2(const double& value) override { tof1_->SetC2(value); }

  double GetConstantTerm() const override { return tof1_->GetConstantTerm(); }
  void SetConstantTerm(const double& value) override { tof1_->SetConstantTerm(value); }
  double GetLinearTerm() const override { return tof1_->GetLinearTerm(); }
  void SetLinearTerm(const double& value) override { tof1_->SetLinearTerm(value); }
  double GetQuadraticTerm() const override { return tof1_->GetQuadraticTerm(); }
  void SetQuadraticTerm(const double& value) override { tof1_->SetQuadraticTerm(value); }
  bool IsQuadraticFlagSet() const override { return tof1_->IsQuadraticFlagSet(); }
  double GetSquaredLinearTerm() const override { return tof1_->GetSquaredLinearTerm(); }

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  // Set by both constructors and used without a null check in each forwarding method. No accessor
  // hands it out, so changes go through this class.
  std::shared_ptr<ICalibrationConstantsFunctionalTOF1> tof1_;
};

// The coefficient getters and setters, the calib mode and the empty AssimilateIndexOffset are
// inherited unchanged; the overrides below are those that must take the compensation data into
// account.
class CalibrationConstantsFunctionalTOF2TemperatureCompensation : public CalibrationConstantsFunctionalTOF2,
                                                                  public virtual TemperatureCompensationValues {
 public:
  CalibrationConstantsFunctionalTOF2TemperatureCompensation(double c0, double c1, double c2, double c3, double c4,
                                                            const std::vector<double>& temperatures,
                                                            const std::vector<double>& factors, int mode);
  CalibrationConstantsFunctionalTOF2TemperatureCompensation(
      const CalibrationConstantsFunctionalTOF2TemperatureCompensation& other);

  // Without this override the inherited Clone would return a plain TOF2 object and lose the lists
  // and the mode.
  std::unique_ptr<ICloneable> Clone() const override;

  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  std::string ToString() const override;

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;
};

}  // namespace ovra::calibration::Constants
