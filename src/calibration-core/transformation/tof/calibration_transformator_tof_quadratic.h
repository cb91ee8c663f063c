/*
 * Defines the time-of-flight model with an added term linear in the mass, again from an index
 * policy and a raw-mass policy. With c0 = 10, a1 = 4 and c2 = 0.1, mass 25 gives 10 + 10 + 2.5 =
 * 22.5. The inverse finds discriminant 9 and root 5, whose square is 25.
 */
#pragma once

#include <memory>
#include <utility>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/tof_transformator_base.h"

namespace ovra::calibration::Transformation {

// t = c0 + sqrt(a1 * m) + c2 * m, continued point-symmetrically to negative masses.
class CalibrationTransformatorTOFQuadratic final
    : public TofTransformator<CalibrationTransformatorTOFQuadratic, RMQuadratic<SquareRoot>, RILinear> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorTOFQuadratic";
  static constexpr const TofFamily& kFamily = kTof1Family;
  static constexpr const char* kConstantsTag = kTof1Family.constantsTag;
  static constexpr std::uint64_t kDegree = 2;

  CalibrationTransformatorTOFQuadratic(std::shared_ptr<ICalibrationConstantsFunctionalTOF1> functional,
                                       std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical);
  // Declaring this suppresses the implicit move constructor, so constructing from a temporary
  // copies too.
  CalibrationTransformatorTOFQuadratic(const CalibrationTransformatorTOFQuadratic& other);

  // Past a turning point the inverse has no real root: RawToMass of the policy throws there, while
  // TryRawToMass returns false.
  std::pair<double, double> monotonicMassRange(double mass) const override;
};

}  // namespace ovra::calibration::Transformation
