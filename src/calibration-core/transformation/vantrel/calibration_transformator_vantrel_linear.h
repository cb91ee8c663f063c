#pragma once

#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/vantrel/vantrel_transformator.h"

namespace ovra::calibration::Transformation {

// Ion trap, mass linear in the raw mass: m = c0 + c1 * raw. c2 is kept in the
// constants but not used.
class CalibrationTransformatorVantrelLinear final
    : public VantrelTransformator<CalibrationTransformatorVantrelLinear, RMInverse<RMLinear<NoSquareRoot>>, 1> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorVantrelLinear";

  using VantrelTransformator::VantrelTransformator;
  CalibrationTransformatorVantrelLinear(const CalibrationTransformatorVantrelLinear& other)
      : VantrelTransformator(static_cast<const ICalibrationTransformator&>(other)) {}
};

}  // namespace ovra::calibration::Transformation
