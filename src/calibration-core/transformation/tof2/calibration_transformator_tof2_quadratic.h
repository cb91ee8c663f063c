/*
 * Declares the shifted-mass model that adds a term proportional to the mass to the square-root
 * law, with a monotonic range that is also checked against its own inversion.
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

// The TOF quadratic law on the shifted mass y = m + c4: t = c0 + sqrt(a1 * y) + c2 * y.
class CalibrationTransformatorTOF2Quadratic final
    : public TofTransformator<CalibrationTransformatorTOF2Quadratic, RMShift<RMQuadratic<SquareRoot>>, RILinear> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorTOF2Quadratic";
  // Ties the model to the second family, whose type words and block writer the base uses.
  static constexpr const TofFamily& kFamily = kTof2Family;
  static constexpr const char* kConstantsTag = kTof2Family.constantsTag;
  // Handed to the base by both constructors; the range code keeps one coefficient more than this
  // degree, c0 to c2.
  static constexpr std::uint64_t kDegree = 2;

  CalibrationTransformatorTOF2Quadratic(std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
                                        std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical);
  CalibrationTransformatorTOF2Quadratic(const CalibrationTransformatorTOF2Quadratic& other);

  // The inherited usableMassRange returns this range for whatever error is accepted, so narrowing
  // it here narrows both.
  std::pair<double, double> monotonicMassRange(double mass) const override;
};

}  // namespace ovra::calibration::Transformation
