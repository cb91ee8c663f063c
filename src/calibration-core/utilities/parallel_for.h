#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "foundation/diagnostics/throw.h"
#include "foundation/platform/team_size.h"

namespace ovra::calibration::Functors::detail {

// Below this many elements per thread, waking the team costs more than the
// conversions it would share.
inline constexpr std::int64_t kMinElementsPerThread = 4096;

inline constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";

// The commit of a loop that writes its results where they belong: the
// workers need not wait for each other.
struct NoCommit {
  void operator()(std::int64_t, std::int64_t) const {}
};

// Runs element(i) for every i in [0, count) in the manner of a parallel loop:
// each worker takes one contiguous block and stops at its first failing
// element, and a failure anywhere is reported once, afterwards, as one
// runtime_error. When no element failed, each worker then runs
// commit(begin, end) over its own block, while that block is still in its
// cache. Short loops run on the calling thread with the same rules.
template <class Element, class Commit>
void parallelFor(std::int64_t count, Element element, Commit commit) {
  auto runBlock = [&element](std::int64_t begin, std::int64_t end) noexcept {
    try {
      // Each worker reads its own copy: one shared with the calling thread's
      // stack would be fetched again whenever that thread writes near it.
      Element own = element;  // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
      for (std::int64_t i = begin; i < end; ++i) own(i);
      return false;
    } catch (...) {
      return true;
    }
  };

  const std::int64_t wanted = std::max<std::int64_t>(1, count / kMinElementsPerThread);
  const int workers = static_cast<int>(std::min<std::int64_t>(platform::teamSize(), wanted));
  std::atomic<bool> failed = false;
  if (workers == 1) {
    if (runBlock(0, count))
      failed = true;
    else
      commit(0, count);
  } else {
#pragma omp parallel num_threads(workers)
    {
      const std::int64_t parts = omp_get_num_threads();
      const std::int64_t part = omp_get_thread_num();
      const std::int64_t begin = count * part / parts;
      const std::int64_t end = count * (part + 1) / parts;
      if (runBlock(begin, end)) failed = true;
      if constexpr (!std::is_same_v<Commit, NoCommit>) {
#pragma omp barrier
        if (!failed) commit(begin, end);
      }
    }
  }
  if (failed) OVRA_THROW(std::runtime_error(kParallelFailure));
}

template <class Element>
void parallelFor(std::int64_t count, Element element) {
  parallelFor(count, element, NoCommit{});
}

}  // namespace ovra::calibration::Functors::detail
