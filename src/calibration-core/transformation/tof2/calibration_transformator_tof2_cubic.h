#pragma once

#include <memory>
#include <string>
#include <utility>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/tof_transformator_base.h"
#include "foundation/logger/logger.h"

namespace ovra::calibration::Transformation {

using MassRange = std::pair<double, double>;

// t = c0 + b*u + c2*u^2 + c3*u^3 with u the signed square root of m + c4. The
// fast inversion is approximate, so the usable mass range is narrowed by its
// round-trip error.
class CalibrationTransformatorTOF2Cubic final
    : public TofTransformator<CalibrationTransformatorTOF2Cubic, RMShift<RMCubic<SquareRoot>>, RILinear> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorTOF2Cubic";
  static constexpr const TofFamily& kFamily = kTof2Family;
  static constexpr const char* kConstantsTag = kTof2Family.constantsTag;
  static constexpr std::uint64_t kDegree = 3;

  CalibrationTransformatorTOF2Cubic(std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
                                    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical);
  CalibrationTransformatorTOF2Cubic(const CalibrationTransformatorTOF2Cubic& other);

  MassRange monotonicMassRange(double mass) const override;
  MassRange usableMassRange(double massInside, double acceptableError) const override;

  // Where both the cubic law and its quadratic approximation increase.
  MassRange getUsableMonotonicMassRange(double massInside) const;
  // The flight times that both laws reach at the ends of a mass range.
  MassRange getUsableMonotonicTimeRange(const MassRange& massRange) const;
  // The flight time of the law without its cubic term.
  double approximateMassToRaw(double mass) const;
  // The mass of a flight time from the real roots of the cubic, within
  // [massLow, massHigh]; falls back to the nearer boundary.
  double exactRawToMass(double raw, double massLow, double massHigh) const;
  std::string coefficientsToString() const;

 private:
  logging::Logger logger_;
};

std::string pairToString(const MassRange& range);

// |RawToMass(MassToRaw(m)) - m| - acceptableError: positive where the round trip
// is worse than acceptable.
struct RoundTripErrorObjective {
  const ICalibrationTransformator& transformator;
  double acceptableError;
  double operator()(double mass) const;
};

}  // namespace ovra::calibration::Transformation
