#include "foundation/platform/fork_locks.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace ovra::platform {
namespace {

constexpr auto kPlaces = static_cast<std::size_t>(ForkLockPlace::Count);

// Filled while the library loads; read by the fork handlers only.
std::array<ForkLock, kPlaces> locks{};

// Constant, so there before any code of the library runs; counted by the
// child's handler, where only lock-free operations are safe.
constinit std::atomic<std::uint64_t> forks{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

void takeAll() {
  for (const ForkLock& lock : locks) {
    if (lock.take != nullptr) lock.take();
  }
}

void releaseAllInParent() {
  for (auto lock = locks.rbegin(); lock != locks.rend(); ++lock) {
    if (lock->releaseInParent != nullptr) lock->releaseInParent();
  }
}

void releaseAllInChild() {
  forks.fetch_add(1, std::memory_order_relaxed);
  for (auto lock = locks.rbegin(); lock != locks.rend(); ++lock) {
    if (lock->releaseInChild != nullptr) lock->releaseInChild();
  }
}

bool registerHandlers() {
  static const bool registered = pthread_atfork(takeAll, releaseAllInParent, releaseAllInChild) == 0;
  return registered;
}

// Registered while the library loads, whether or not a lock has been
// registered yet, so that the fork count is right from the first fork on.
[[maybe_unused]] const bool registrationMadeAtLoad = registerHandlers();

}  // namespace

bool holdAcrossFork(ForkLockPlace place, ForkLock lock) {
  locks.at(static_cast<std::size_t>(place)) = lock;
  return registerHandlers();
}

std::uint64_t forkCount() { return forks.load(std::memory_order_relaxed); }

}  // namespace ovra::platform
