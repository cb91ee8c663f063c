/*
 * Supplies default bodies for the calibration interface. The two span conversions go through the
 * vector conversions that each model implements, using temporary vectors, and the two mass range
 * queries throw for a model that does not override them.
 */
#include "calibration-core/transformation/i_calibration_transformator.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {
namespace {

using VectorConversion = void (ICalibrationTransformator::*)(const std::vector<double>&, std::vector<double>&) const;

// The call through a member pointer is still virtual, so the model's own override runs. The
// VectorConversion type also picks the source-to-destination overload among the functions of that
// name.
void convertThroughVectors(const ICalibrationTransformator& transformator, VectorConversion conversion,
                           std::span<const double> src, std::span<double> dst) {
  // The input copy keeps the source intact when both spans share memory.
  const std::vector<double> input(src.begin(), src.end());
  std::vector<double> output;
  (transformator.*conversion)(input, output);
  // Copies as many values as the conversion returned, without checking the destination size.
  std::copy(output.begin(), output.end(), dst.begin());
}

}  // namespace

void ICalibrationTransformator::MassToDIndexInto(std::span<const double> src, std::span<double> dst) const {
  convertThroughVectors(*this, &ICalibrationTransformator::MassToDIndex, src, dst);
}

void ICalibrationTransformator::DIndexToMassInto(std::span<const double> src, std::span<double> dst) const {
  convertThroughVectors(*this, &ICalibrationTransformator::DIndexToMass, src, dst);
}

std::pair<double, double> ICalibrationTransformator::monotonicMassRange(double) const {
  OVRA_THROW(std::runtime_error("monotonicMassRange() not yet implemented for this particular transformator."));
}

std::pair<double, double> ICalibrationTransformator::usableMassRange(double, double) const {
  OVRA_THROW(std::runtime_error("usableMassRange() not yet implemented for this particular transformator."));
}

}  // namespace ovra::calibration
