#pragma once

#include <memory>

#include "kova-calibration/linear_voltage_ramp_based_transformator.h"
#include "kova-calibration/transformator.h"

namespace ovra::calibration::kova {

// The gas pressure at which a mobility calibration holds, and how strongly the
// calibration changes with pressure.
struct PressureCompensationReferenceInfo {
  double referencePressure;
  // Percent per unit of pressure difference.
  double compensationFactor;
};

// A copy of `transformator` that converts as if the calibration had been made
// at `pressure`; the given transformator is left unchanged. Throws
// std::runtime_error for a model that cannot be compensated and for a
// compensation that would invert the calibration, std::invalid_argument when
// the compensated calibration is invalid (a NaN pressure, for one).
std::unique_ptr<ITransformator> getPressureCompensatedTransformator(const ITransformator& transformator,
                                                                    const PressureCompensationReferenceInfo& reference,
                                                                    double pressure);

std::unique_ptr<ITransformator> getPressureCompensatedTransformator(
    const ILinearVoltageRampBasedTransformator& transformator, const PressureCompensationReferenceInfo& reference,
    double pressure);

}  // namespace ovra::calibration::kova
