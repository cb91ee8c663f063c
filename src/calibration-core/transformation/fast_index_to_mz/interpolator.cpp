/*
 * Fills the mass table that the inline interpolation reads and handles the indices that fall
 * outside it. The table is built once, in the constructor, and is immutable afterwards.
 */
#include "calibration-core/transformation/fast_index_to_mz/interpolator.h"

#include <stdexcept>
#include <utility>

#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {

// The raw pointer stays valid in copies because they share ownership of the vector it points into.
Interpolator::Interpolator(std::shared_ptr<const ICalibrationTransformator> base, std::int32_t lastIndex)
    : base_(std::move(base)), lastIndex_(lastIndex), lut_(makeLut(base_, lastIndex)), values_(lut_->data()) {}

double Interpolator::outsideTable(double dindex) const { return base_->DIndexToMass(dindex); }

Interpolator::Table Interpolator::makeLut(const std::shared_ptr<const ICalibrationTransformator>& base,
                                          std::int32_t lastIndex) {
  if (!base) OVRA_THROW_LOCATED(std::invalid_argument("Need non-null base transformator to generate LUT for."));
  std::vector<double> masses;
  // The range includes lastIndex: interpolating just below it reads that entry as the upper
  // neighbour.
  base->IndexToMass(0, lastIndex, masses);
  return std::make_shared<const std::vector<double>>(std::move(masses));
}

}  // namespace ovra::calibration::Transformation
