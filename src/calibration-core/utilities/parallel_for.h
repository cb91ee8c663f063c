#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "foundation/platform/team_size.h"

namespace ovra::calibration::Functors::detail {

// Below this many elements per thread, waking the team costs more than the
// conversions it would share.
inline constexpr std::int64_t kMinElementsPerThread = 4096;

inline constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";

// Runs element(i) for every i in [0, count) in the manner of a parallel loop:
// each worker takes one contiguous block and stops at its first failing
// element, and a failure anywhere is reported once, afterwards, as one
// runtime_error. Short loops run on the calling thread with the same rules.
template <class Element>
void parallelFor(std::int64_t count, Element element) {
  auto runBlock = [&element](std::int64_t begin, std::int64_t end) noexcept {
    try {
      for (std::int64_t i = begin; i < end; ++i) element(i);
      return false;
    } catch (...) {
      return true;
    }
  };

  const std::int64_t wanted = std::max<std::int64_t>(1, count / kMinElementsPerThread);
  const int workers = static_cast<int>(std::min<std::int64_t>(platform::teamSize(), wanted));
  bool failed = false;
  if (workers == 1) {
    failed = runBlock(0, count);
  } else {
#pragma omp parallel num_threads(workers) reduction(|| : failed)
    {
      const std::int64_t parts = omp_get_num_threads();
      const std::int64_t part = omp_get_thread_num();
      failed = runBlock(count * part / parts, count * (part + 1) / parts);
    }
  }
  if (failed) OVRA_THROW(std::runtime_error(kParallelFailure));
}

}  // namespace ovra::calibration::Functors::detail
