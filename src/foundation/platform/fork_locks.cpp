#include "foundation/platform/fork_locks.h"

#include <pthread.h>

#include <array>
#include <cstddef>

namespace ovra::platform {
namespace {

constexpr auto kPlaces = static_cast<std::size_t>(ForkLockPlace::Count);

// Filled while the library loads; read by the fork handlers only.
std::array<ForkLock, kPlaces> locks{};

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
  for (auto lock = locks.rbegin(); lock != locks.rend(); ++lock) {
    if (lock->releaseInChild != nullptr) lock->releaseInChild();
  }
}

}  // namespace

bool holdAcrossFork(ForkLockPlace place, ForkLock lock) {
  static const bool registered = pthread_atfork(takeAll, releaseAllInParent, releaseAllInChild) == 0;
  locks.at(static_cast<std::size_t>(place)) = lock;
  return registered;
}

}  // namespace ovra::platform
