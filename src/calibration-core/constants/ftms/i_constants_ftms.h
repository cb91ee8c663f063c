#pragma once

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_computation_views.h"

namespace ovra::calibration {

class ICalibrationConstantsFunctionalFTMS : public virtual ICalibrationConstantsFunctional {
 public:
  ~ICalibrationConstantsFunctionalFTMS() override = default;

  virtual int GetFtmsRawMode() const = 0;
  virtual void SetFtmsRawMode(const int& mode) = 0;
  // Selects the alternative legacy type word of the FTMS models.
  virtual bool UsesAlternativeTypeWord() const = 0;
};

// Calibration modes 0 and 4: frequency linear in 1 / mass.
class ICalibrationConstantsFunctionalFTMS04 : public virtual ICalibrationConstantsFunctionalFTMS {
 public:
  ~ICalibrationConstantsFunctionalFTMS04() override = default;

  virtual double GetBeta() const = 0;
  virtual void SetBeta(const double& value) = 0;
  virtual double GetFreqHigh() const = 0;
  virtual void SetFreqHigh(const double& value) = 0;
};

// Calibration modes 1, 3, 5 and 6: adds alpha, a term in 1 / mass^2.
class ICalibrationConstantsFunctionalFTMS1356 : public virtual ICalibrationConstantsFunctionalFTMS,
                                                public virtual ICalibrationConstantsFunctionalComputationQuadratic {
 public:
  ~ICalibrationConstantsFunctionalFTMS1356() override = default;

  virtual double GetAlpha() const = 0;
  virtual void SetAlpha(const double& value) = 0;
  virtual double GetBeta() const = 0;
  virtual void SetBeta(const double& value) = 0;
  virtual double GetFreqHigh() const = 0;
  virtual void SetFreqHigh(const double& value) = 0;
  virtual void SetQuadraticFlag(bool flag) = 0;
};

// The frequency grid of a spectrum; its raw-index map depends on the calibration mode.
class ICalibrationConstantsPhysicalFTMS : public virtual ICalibrationConstantsPhysical {
 public:
  ~ICalibrationConstantsPhysicalFTMS() override = default;

  virtual int GetCalibMode() const = 0;
  virtual void SetCalibMode(const int& mode) = 0;
  virtual int GetFtmsRawMode() const = 0;
  virtual void SetFtmsRawMode(const int& mode) = 0;
  virtual double GetFreqLow() const = 0;
  virtual void SetFreqLow(const double& value) = 0;
  virtual double GetFreqWidth() const = 0;
  virtual void SetFreqWidth(const double& value) = 0;
  virtual int GetSize() const = 0;
  virtual void SetSize(const int& size) = 0;
};

}  // namespace ovra::calibration
