/*
 * Declares the stateless implementation of the TOF constant access. The Get and Set overloads
 * differ only in their number of constants, which also decides the family the transformator must
 * belong to; a mismatch throws std::invalid_argument.
 */
#pragma once

#include "calibration-core/utilities/i_calibration_tof_utilities.h"

namespace ovra::calibration {

class CalibrationTOFUtilities : public virtual ICalibrationTOFUtilities {
 public:
  std::unique_ptr<ICloneable> Clone() const override;

  double ConvertA1ToC1(double a1) const override;
  double ConvertC1ToA1(double c1) const override;
  void GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0, double& c1, double& c2,
                             double& c3, double& dm) const override;
  void GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0, double& c1,
                             double& c2) const override;
  // The transformator passed in is taken as const and the new constants come back in a separate
  // one, so callers must use the result to see the change.
  std::unique_ptr<ICalibrationTransformator> SetMainCalibConstants(const ICalibrationTransformator& transformator,
                                                                   double c0, double c1, double c2, double c3,
                                                                   double dm) const override;
  std::unique_ptr<ICalibrationTransformator> SetMainCalibConstants(const ICalibrationTransformator& transformator,
                                                                   double c0, double c1, double c2) const override;
};

}  // namespace ovra::calibration
