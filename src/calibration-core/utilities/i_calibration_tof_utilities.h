#pragma once

#include <memory>

#include <boost/shared_ptr.hpp>

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

class ICalibrationTransformator;

// The main constants of the two TOF families, and the link a1 = 1e12 / c1 between the stored c1 and
// the linear term of the models (the same function in both directions).
class ICalibrationTOFUtilities : public virtual ICloneable {
 public:
  virtual double ConvertA1ToC1(double a1) const = 0;
  virtual double ConvertC1ToA1(double c1) const = 0;
  virtual void GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0, double& c1, double& c2,
                                     double& c3, double& dm) const = 0;
  virtual void GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0, double& c1,
                                     double& c2) const = 0;
  virtual std::unique_ptr<ICalibrationTransformator> SetMainCalibConstants(
      const ICalibrationTransformator& transformator, double c0, double c1, double c2, double c3, double dm) const = 0;
  virtual std::unique_ptr<ICalibrationTransformator> SetMainCalibConstants(
      const ICalibrationTransformator& transformator, double c0, double c1, double c2) const = 0;
};

// A new, stateless object on every call.
boost::shared_ptr<ICalibrationTOFUtilities> makeCalibrationTOFUtilities();

}  // namespace ovra::calibration
