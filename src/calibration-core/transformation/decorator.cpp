/*
 * Gives ConstDecorator its non-const accessor, which always throws because the decoratee is held
 * as const.
 */
#include "calibration-core/transformation/decorator.h"

namespace ovra::calibration::Transformation {

ICalibrationTransformator& ConstDecorator::GetInternalTransformator() {
  OVRA_THROW_LOCATED(std::logic_error("ConstDecoratorBase has no mutable decoratee."));
}

}  // namespace ovra::calibration::Transformation
