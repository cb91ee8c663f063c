/*
 * Declares the shifted-mass model whose flight time is a straight line in the square root of the
 * mass, leaving the usable range to the base, which returns the monotonic one.
 */
#pragma once

#include <memory>
#include <utility>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/tof_transformator_base.h"

namespace ovra::calibration::Transformation {

// The TOF linear law on the shifted mass: t = c0 + sqrt(a1 * (m + c4)).
class CalibrationTransformatorTOF2Linear final
    : public TofTransformator<CalibrationTransformatorTOF2Linear, RMShift<RMLinear<SquareRoot>>, RILinear> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorTOF2Linear";
  // The base reads this through the derived class to choose type words and the legacy block
  // writer.
  static constexpr const TofFamily& kFamily = kTof2Family;
  static constexpr const char* kConstantsTag = kTof2Family.constantsTag;
  // Both constructors pass this to the base as the functional degree.
  static constexpr std::uint64_t kDegree = 1;

  CalibrationTransformatorTOF2Linear(std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
                                     std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical);
  // Takes the constants from the other model through the base's source constructor.
  CalibrationTransformatorTOF2Linear(const CalibrationTransformatorTOF2Linear& other);

  std::pair<double, double> monotonicMassRange(double mass) const override;
};

}  // namespace ovra::calibration::Transformation
