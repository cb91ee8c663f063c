#include "calibration-core/utilities/held_results.h"

#include <vector>

namespace ovra::calibration::Functors::detail {

std::span<double> heldResults(std::size_t count) {
  thread_local std::vector<double> held;
  if (held.size() < count) held.resize(count);
  return std::span<double>(held).first(count);
}

}  // namespace ovra::calibration::Functors::detail
