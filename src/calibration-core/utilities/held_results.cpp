/*
 * Picks the storage for held results: an allocation of its own for large counts, otherwise a
 * buffer per thread that grows but never shrinks.
 */
#include "calibration-core/utilities/held_results.h"

#include <vector>

namespace ovra::calibration::Functors::detail {

HeldResults::HeldResults(std::size_t count) {
  if (count > kKeptHeldBytes / sizeof(double)) {
    own_ = std::make_unique_for_overwrite<double[]>(count);
    data_ = own_.get();
    return;
  }
  thread_local std::vector<double> kept;
  // Growing may move the buffer, which invalidates pointers handed out earlier on this thread.
  if (kept.size() < count) kept.resize(count);
  data_ = kept.data();
}

}  // namespace ovra::calibration::Functors::detail
