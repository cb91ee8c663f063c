#pragma once

#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/vantrel/vantrel_transformator.h"

namespace ovra::calibration::Transformation {

// Ion trap, mass quadratic in the raw mass: m = c0 + c1 * raw + c2 * raw^2.
// The inverse takes the root that tends to the linear one as c2 goes to 0 and
// is continued below c0 as the point reflection of the curve above it.
class CalibrationTransformatorVantrelQuadratic final
    : public VantrelTransformator<CalibrationTransformatorVantrelQuadratic, RMInverse<RMQuadratic<NoSquareRoot>>, 2> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorVantrelQuadratic";

  using VantrelTransformator::VantrelTransformator;
  CalibrationTransformatorVantrelQuadratic(const CalibrationTransformatorVantrelQuadratic& other)
      : VantrelTransformator(static_cast<const ICalibrationTransformator&>(other)) {}
};

}  // namespace ovra::calibration::Transformation
