#include "foundation/platform/team_size.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <omp.h>

#include "foundation/platform/worker_pool.h"

namespace ovra::platform {
namespace {

constexpr int kNotSet = 0;

std::atomic<int> chosenSize{kNotSet};

// Asked once: the C library finds the hardware threads by reading a file, and
// every parallel loop needs the bound.
int largestUsefulSize() {
  static const int largest = [] {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<unsigned>(hardware * kMaxThreadsPerCore, INT32_MAX));
  }();
  return largest;
}

// Made while the library loads, so that a fork can never catch it half made.
[[maybe_unused]] const int largestMadeAtLoad = largestUsefulSize();

void useOneThreadAfterFork() { chosenSize.store(1); }

// Registered while the library is loaded, so that a fork before the first
// parallel loop is covered too.
const int forkHandlerRegistered = pthread_atfork(nullptr, nullptr, useOneThreadAfterFork);

}  // namespace

void setTeamSize(std::uint32_t requested) {
  const auto limit = static_cast<std::uint32_t>(largestUsefulSize());
  chosenSize.store(static_cast<int>(std::clamp<std::uint32_t>(requested, 1, limit)));
}

int teamSize() {
  static_cast<void>(forkHandlerRegistered);
  const int chosen = chosenSize.load();
  if (chosen != kNotSet) return chosen;
  // The run time's default, bounded like a chosen size.
  return std::clamp(omp_get_max_threads(), 1, largestUsefulSize());
}

bool inParallelRegion() { return omp_in_parallel() != 0 || runsBlocks(); }

}  // namespace ovra::platform
