/*
 * Makes a transformator read-only by having its setters throw one common logic error before any
 * state is touched.
 */
#include "calibration-core/transformation/throwing_setters.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"

namespace ovra::calibration::Transformation {
namespace {

const lifetime::Immortal<std::logic_error> kNotMutable("This transformator is not mutable.");

}  // namespace

// The arguments are unnamed because they are not looked at: even null, or a value equal to the
// current one, throws.
void ThrowingSetters::SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>&) {
  OVRA_THROW_LOCATED(*kNotMutable);
}

void ThrowingSetters::SetCalibMode(const int&) { OVRA_THROW_LOCATED(*kNotMutable); }

void ThrowingSetters::SetIndexOffset(double) { OVRA_THROW_LOCATED(*kNotMutable); }

void ThrowingSetters::AssimilateIndexOffset() { OVRA_THROW_LOCATED(*kNotMutable); }

void ThrowingSetters::AdaptRawIndexTransform(double, double) { OVRA_THROW_LOCATED(*kNotMutable); }

}  // namespace ovra::calibration::Transformation
