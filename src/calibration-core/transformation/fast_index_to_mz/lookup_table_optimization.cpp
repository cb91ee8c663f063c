/*
 * Wraps a calibration so that index-to-mass conversion reads a precomputed table. Fractional
 * indices go through the interpolator in batches, while integer ranges are copied straight from
 * the table, with the base filling in whatever lies outside. The factory turns a number of points
 * into the last table index and checks its range first. Table, base and description text are
 * shared between copies, and the lazily made text is the one shared part that changes, so a mutex
 * guards it.
 */
#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <boost/numeric/conversion/cast.hpp>

#include "calibration-core/utilities/transformation_functors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {
namespace Transformation {

// The base goes both to the decorator and to the interpolator, so it is copied rather than moved;
// the table is filled here.
LookupTableOptimizedTransformator::LookupTableOptimizedTransformator(
    std::shared_ptr<const ICalibrationTransformator> base, std::int32_t lastIndex)
    : ConstDecorator(base), interpolator_(base, lastIndex), description_(std::make_shared<Description>()) {}

// Cheap despite the table's size, since the copy shares it along with the description.
std::unique_ptr<ICloneable> LookupTableOptimizedTransformator::Clone() const {
  return std::make_unique<LookupTableOptimizedTransformator>(*this);
}

bool LookupTableOptimizedTransformator::Equals(const ICalibrationTransformator&) const {
  OVRA_THROW_LOCATED(std::logic_error("Equals is not implemented."));
}

void LookupTableOptimizedTransformator::DIndexToMass(std::vector<double>& values) const {
  Functors::BatchTransformation(interpolator_, values);
}

void LookupTableOptimizedTransformator::DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const {
  Functors::BatchTransformation(interpolator_, src, dst);
}

// Indices below 0 and above the table come from the base one by one; the rest
// is one block copy of the table.
void LookupTableOptimizedTransformator::IndexToMass(int first, int last, std::vector<double>& dst) const {
  if (last < first) OVRA_THROW_LOCATED(std::invalid_argument("Expect 'last' >= 'first'."));
  // Refusing the largest int leaves room for one more than last to be formed in an int.
  if (last == std::numeric_limits<int>::max()) OVRA_THROW_LOCATED(std::invalid_argument("index 'last' is too large."));
  const ICalibrationTransformator& base = interpolator_.base();
  const std::vector<double>& table = interpolator_.table();
  // The positions are 64-bit so that the length of a range from a very negative to a large index
  // can't overflow.
  const std::int64_t tableLast = static_cast<std::int64_t>(table.size()) - 1;
  const std::int64_t from = first;
  const std::int64_t to = last;
  dst.resize(static_cast<std::size_t>(to - from + 1));
  auto out = dst.begin();
  std::int64_t index = from;
  for (; index <= to && index < 0; ++index) *out++ = base.IndexToMass(static_cast<int>(index));
  // For first = -2, last = 5 and a table of indices 0 to 3, the base gives two masses, this copy
  // four, and the loop below the last two.
  if (index <= to && index <= tableLast) {
    const std::int64_t end = std::min(to, tableLast) + 1;
    out = std::copy(table.begin() + index, table.begin() + end, out);
    index = end;
  }
  for (; index <= to; ++index) *out++ = base.IndexToMass(static_cast<int>(index));
}

double LookupTableOptimizedTransformator::IndexWidthToMass(double, double) const {
  OVRA_THROW_LOCATED(std::logic_error("IndexWidthToMass is not implemented."));
}

std::pair<double, double> LookupTableOptimizedTransformator::monotonicMassRange(double mass) const {
  return interpolator_.base().monotonicMassRange(mass);
}

std::pair<double, double> LookupTableOptimizedTransformator::usableMassRange(double massInside,
                                                                             double acceptableError) const {
  return interpolator_.base().usableMassRange(massInside, acceptableError);
}

std::string LookupTableOptimizedTransformator::ToString() const {
  // Held while the text is made as well, so concurrent callers on copies wait for it instead of
  // building it twice.
  const std::lock_guard lock(description_->mutex);
  if (!description_->text)
    description_->text = "LookupTableOptimizedTransformator[ " + interpolator_.base().ToString() + " ]";
  return *description_->text;
}

}  // namespace Transformation

std::unique_ptr<ICalibrationTransformator> enableLookupTableOptimization(
    std::shared_ptr<const ICalibrationTransformator> base, std::uint64_t numIndexPoints) {
  if (numIndexPoints == 0) OVRA_THROW_LOCATED(std::invalid_argument("num_index_points needs to be > 0."));
  // The cast throws if the last index doesn't fit 32 bits. One point gives last index 0: the table
  // then holds one mass, and fractional conversions all go to the base.
  const auto lastIndex = boost::numeric_cast<std::int32_t>(numIndexPoints - 1);
  return std::make_unique<Transformation::LookupTableOptimizedTransformator>(std::move(base), lastIndex);
}

}  // namespace ovra::calibration
