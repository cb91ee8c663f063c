/*
 * Defines a time-of-flight model by choosing its two policies: RILinear maps between index and raw
 * time, without clamping, and RMLinear between raw time and mass. With c0 = 10 and a1 = 4, mass 25
 * gives 10 + sqrt(100) = 20, and 20 gives back 10^2 / 4 = 25.
 */
#pragma once

#include <memory>
#include <utility>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/tof_transformator_base.h"

namespace ovra::calibration::Transformation {

// Flight time linear in the square root of the mass: t = c0 + sqrt(a1 * m).
class CalibrationTransformatorTOFLinear final
    : public TofTransformator<CalibrationTransformatorTOFLinear, RMLinear<SquareRoot>, RILinear> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorTOFLinear";
  static constexpr const TofFamily& kFamily = kTof1Family;
  // The quadratic model carries the same tag, so the tag alone does not tell the two apart; the
  // degree does.
  static constexpr const char* kConstantsTag = kTof1Family.constantsTag;
  static constexpr std::uint64_t kDegree = 1;

  CalibrationTransformatorTOFLinear(std::shared_ptr<ICalibrationConstantsFunctionalTOF1> functional,
                                    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical);
  CalibrationTransformatorTOFLinear(const CalibrationTransformatorTOFLinear& other);

  std::pair<double, double> monotonicMassRange(double mass) const override;
};

}  // namespace ovra::calibration::Transformation
