#pragma once

#include <vector>

#include "calibration-core/constants/i_calibration_constants.h"

namespace ovra::calibration {

// Reference temperatures, one correction factor each, and a compensation mode. The correction itself
// is applied elsewhere; these constants only carry it.
class ICalibrationConstantsFunctionalTemperatureCompensation : public virtual ICalibrationConstantsFunctional {
 public:
  ~ICalibrationConstantsFunctionalTemperatureCompensation() override = default;

  virtual std::vector<double> GetTemperatures() const = 0;
  // Also sets the compensation mode to 2.
  virtual void SetTemperatures(const std::vector<double>& temperatures) = 0;
  virtual std::vector<double> GetCorrectionFactors() const = 0;
  virtual void SetCorrectionFactors(const std::vector<double>& factors) = 0;
  // True for compensation modes 1 and 3.
  virtual bool IsCompensationEnabled() const = 0;
  virtual int GetCompensationMode() const = 0;
  virtual void SetCompensationMode(int mode) = 0;
};

}  // namespace ovra::calibration
