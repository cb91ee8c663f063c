/*
 * Builds a lookup table for one reference calibration and then approximates other calibrations by
 * correcting their indices linearly onto that table. The constructor makes the table, the mass
 * range it covers and a small grid of test masses. The approximating call fits the correction
 * against the reference, wraps the target with it and, if a tolerance or an output pointer asks
 * for it, measures the error on the grid. That call changes no member, so the table and grid are
 * reused for each target.
 */
#include "calibration-core/transformation/fast_index_to_mz/fast_index_to_mz_activator.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <boost/numeric/conversion/cast.hpp>

#include "calibration-core/transformation/fast_index_to_mz/linear_correction.h"
#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/numeric/double_to_int.h"

namespace ovra::calibration {

namespace detail {

namespace {

constexpr std::size_t kTestMasses = 10;

// Adds by to value; reports false where the addition no longer moves it, which
// would otherwise never end.
bool advance(double& value, double by) {
  const double next = value + by;
  if (next == value) return false;
  value = next;
  return true;
}

}  // namespace

std::vector<double> makeSequence(double from, double to, double by) {
  // Used as a reservation and to pick the single-value case; the loops below decide the real
  // length, because repeated addition rounds. From 0 to 1 by 0.25 the quotient is 4 and the count
  // 5.
  const std::uint64_t count =
      by == 0 ? 1 : static_cast<std::uint64_t>(numeric::truncateToInteger<std::int64_t>((to - from) / by)) + 1;
  std::vector<double> values;
  values.reserve(count);
  if (count == 1) {
    values.push_back(from);
    return values;
  }
  double value = from;
  if (from <= to) {
    if (by <= 0) throw std::logic_error("size > 1, by <= 0 and from <= to");
    do values.push_back(value);
    while (advance(value, by) && value <= to);
    return values;
  }
  if (by >= 0) throw std::logic_error("size > 1, by >= 0 and from > to");
  while (value >= to) {
    values.push_back(value);
    if (!advance(value, by)) break;
  }
  return values;
}

std::vector<double> makeMzTestGrid(double mzMin, double mzMax) {
  const double step = (mzMax - mzMin) / (kTestMasses - 1);
  std::vector<double> values = makeSequence(mzMin, mzMax, step);
  // Rounding in the repeated addition can push the tenth mass just past mzMax, which drops it from
  // the sequence; it is put back here.
  if (values.size() < kTestMasses) values.push_back(values.back() + step);
  if (values.size() > kTestMasses) values.resize(kTestMasses);
  return values;
}

}  // namespace detail

FastIndexToMzActivator::FastIndexToMzActivator(std::shared_ptr<const ICalibrationTransformator> base,
                                               std::uint64_t numIndexPoints, std::optional<double> maxMzAbsErr)
    : base_(std::move(base)), lookupTable_(enableLookupTableOptimization(base_, numIndexPoints)) {
  // The table built in the initializer list has already refused a null base and a zero count, so
  // neither the dereference nor the subtraction below can go wrong.
  mzMin_ = base_->IndexToMass(0);
  mzMax_ = base_->IndexToMass(boost::numeric_cast<std::int32_t>(numIndexPoints - 1));
  maxMzAbsErr_ = maxMzAbsErr;
  mzTestGrid_ = detail::makeMzTestGrid(mzMin_, mzMax_);
  if (maxMzAbsErr_ && *maxMzAbsErr_ < 0) OVRA_THROW_LOCATED(std::invalid_argument("max_mz_abserr must be >= 0"));
}

std::shared_ptr<const ICalibrationTransformator> FastIndexToMzActivator::approximateElseOriginal(
    std::shared_ptr<const ICalibrationTransformator> target, double* maxErr, double* worstMz) const {
  if (!target) OVRA_THROW_LOCATED(std::invalid_argument("Need non-null target transformator."));
  const DeterminedLinearCorrection correction = determineLinearCorrection(*base_, *target, mzMin_, mzMax_);
  std::shared_ptr<const ICalibrationTransformator> approximation =
      linearCorrectionApproximation(lookupTable_, target, correction.a, correction.b);
  // With no tolerance and no output requested, the error would go unused, so the conversions over
  // the grid are saved.
  if (!maxMzAbsErr_ && maxErr == nullptr && worstMz == nullptr) return approximation;

  double err = 0;
  for (const double mass : mzTestGrid_) {
    // Both calibrations are compared at the same fractional index, the one the target assigns to
    // the test mass.
    const double index = target->MassToDIndex(mass);
    const double difference = std::fabs(approximation->DIndexToMass(index) - target->DIndexToMass(index));
    if (difference > err) {
      err = difference;
      if (worstMz != nullptr) *worstMz = mass;
    }
  }
  if (maxErr != nullptr) *maxErr = err;
  // An error equal to the tolerance still passes. The outputs are written before this choice, so
  // they describe the rejected approximation too.
  if (maxMzAbsErr_ && err > *maxMzAbsErr_) return target;
  return approximation;
}

}  // namespace ovra::calibration
