#pragma once

#include <memory>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration::Transformation {

// The five setters of a transformator that must not change: each throws a copy
// of one shared "not mutable" error.
class ThrowingSetters : public virtual ICalibrationTransformator {
 public:
  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) override;
  void SetCalibMode(const int& mode) override;
  void SetIndexOffset(double offset) override;
  void AssimilateIndexOffset() override;
  void AdaptRawIndexTransform(double first, double second) override;
};

}  // namespace ovra::calibration::Transformation
