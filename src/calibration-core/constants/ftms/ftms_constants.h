#pragma once

#include <memory>
#include <string>

#include "calibration-core/constants/coefficient_holders.h"
#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_constants_serialization.h"

namespace ovra::calibration::Constants {

// Calibration modes 0 and 4. The constant term of the linear view is -beta, the linear term freq high.
class CalibrationConstantsFunctionalFTMS04 : public virtual ICalibrationConstantsFunctionalFTMS04,
                                             public virtual ICalibrationSerializationConstants,
                                             public virtual ICalibrationDeserializationConstants,
                                             public virtual LinearFunctionalConstants {
 public:
  // The mode is taken as given; only SetCalibMode checks it.
  CalibrationConstantsFunctionalFTMS04(double beta, double freqHigh, int calibMode, int ftmsRawMode);
  CalibrationConstantsFunctionalFTMS04(const CalibrationConstantsFunctionalFTMS04&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  int GetCalibMode() const override { return calibMode_; }
  void SetCalibMode(const int& mode) override;
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  void AssimilateIndexOffset(double) override { ftmsRawMode_ = 0; }
  std::string ToString() const override;

  int GetFtmsRawMode() const override { return ftmsRawMode_; }
  void SetFtmsRawMode(const int& mode) override { ftmsRawMode_ = mode; }
  bool UsesAlternativeTypeWord() const override { return false; }

  double GetBeta() const override { return -GetConstantTerm(); }
  void SetBeta(const double& value) override { SetConstantTerm(-value); }
  double GetFreqHigh() const override { return GetLinearTerm(); }
  void SetFreqHigh(const double& value) override { SetLinearTerm(value); }

  void Serialize(std::string& out) const override;
  // Also takes the calibration mode and FTMS raw mode from the physical text that follows; the
  // returned rest still begins with that text.
  std::string Deserialize(std::string text) override;

 private:
  int ftmsRawMode_;
  int calibMode_;
};

// Calibration modes 1, 3, 5 and 6: beta is the constant term, freq high the linear and alpha the
// quadratic term.
class CalibrationConstantsFunctionalFTMS1356 : public virtual ICalibrationConstantsFunctionalFTMS1356,
                                               public virtual ICalibrationSerializationConstants,
                                               public virtual ICalibrationDeserializationConstants,
                                               public virtual QuadraticFunctionalConstants {
 public:
  CalibrationConstantsFunctionalFTMS1356(double alpha, double beta, double freqHigh, int calibMode, int ftmsRawMode);
  CalibrationConstantsFunctionalFTMS1356(const CalibrationConstantsFunctionalFTMS1356&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  int GetCalibMode() const override { return calibMode_; }
  // Leaves the quadratic flag as it is.
  void SetCalibMode(const int& mode) override;
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override;
  int GetTransformatorStrategy() const override;
  void AssimilateIndexOffset(double) override { ftmsRawMode_ = 0; }
  std::string ToString() const override;

  int GetFtmsRawMode() const override { return ftmsRawMode_; }
  void SetFtmsRawMode(const int& mode) override { ftmsRawMode_ = mode; }
  bool UsesAlternativeTypeWord() const override { return false; }

  double GetAlpha() const override { return GetQuadraticTerm(); }
  void SetAlpha(const double& value) override { SetQuadraticTerm(value); }
  double GetBeta() const override { return GetConstantTerm(); }
  void SetBeta(const double& value) override { SetConstantTerm(value); }
  double GetFreqHigh() const override { return GetLinearTerm(); }
  void SetFreqHigh(const double& value) override { SetLinearTerm(value); }
  void SetQuadraticFlag(bool flag) override { QuadraticFunctionalConstants::SetQuadraticFlag(flag); }

  // Written with the stream's default six significant digits, unlike every other constants text.
  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  int ftmsRawMode_;
  int calibMode_;
};

// The frequency grid. Index 0 lies at the high end, freq low + freq width, and the frequency falls
// with the index; how far per step depends on the calibration mode.
class CalibrationConstantsPhysicalFTMS : public virtual ICalibrationConstantsPhysicalFTMS,
                                         public virtual ICalibrationConstantsPhysicalLinear,
                                         public virtual ICalibrationSerializationConstants,
                                         public virtual ICalibrationDeserializationConstants {
 public:
  CalibrationConstantsPhysicalFTMS(double freqLow, double freqWidth, int size);
  CalibrationConstantsPhysicalFTMS(const CalibrationConstantsPhysicalFTMS&) = default;

  std::unique_ptr<ICloneable> Clone() const override;

  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const override;
  // The low frequency becomes the smaller of the two.
  void AdaptRawIndexTransform(double first, double second) override;
  void AssimilateIndexOffset(double indexOffset) override;
  std::string ToString() const override;

  double GetA0() const override;
  double GetA1() const override;

  int GetCalibMode() const override { return calibMode_; }
  void SetCalibMode(const int& mode) override { calibMode_ = mode; }
  int GetFtmsRawMode() const override { return ftmsRawMode_; }
  void SetFtmsRawMode(const int& mode) override { ftmsRawMode_ = mode; }
  double GetFreqLow() const override { return freqLow_; }
  void SetFreqLow(const double& value) override { freqLow_ = value; }
  double GetFreqWidth() const override { return freqWidth_; }
  void SetFreqWidth(const double& value) override { freqWidth_ = value; }
  int GetSize() const override { return size_; }
  void SetSize(const int& size) override { size_ = size; }

  void Serialize(std::string& out) const override;
  std::string Deserialize(std::string text) override;

 private:
  // Raw mode 1 leaves the low frequency out of the map.
  double gridBase() const;

  int calibMode_ = 0;
  int ftmsRawMode_ = 0;
  double freqLow_;
  double freqWidth_;
  int size_;
};

}  // namespace ovra::calibration::Constants
