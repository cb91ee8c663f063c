#pragma once

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// The FTMS models. The raw mode lives in the functional constants; the
// frequency grid keeps the raw mode it was built with.
class ICalibrationTransformatorFTMS : public virtual ICalibrationTransformator {
 public:
  virtual int GetFtmsRawMode() const = 0;
  virtual void SetFtmsRawMode(const int& mode) = 0;
};

// The FTMS model with a term in 1 / m^2. The option is stored for callers;
// no conversion reads it.
class ICalibrationTransformatorFTMSQuadratic : public virtual ICalibrationTransformatorFTMS {
 public:
  virtual bool GetQuadraticOption() const = 0;
  virtual void SetQuadraticOption(const bool& option) = 0;
};

}  // namespace ovra::calibration
