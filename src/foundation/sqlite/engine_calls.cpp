#include "foundation/sqlite/engine_calls.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "foundation/platform/fork_locks.h"

namespace ovra::sqlite {
namespace {

// Engine calls in progress, and whether a fork waits for them to end. A call
// that starts while a fork waits steps back and waits in turn, so that a
// steady stream of calls cannot hold a fork off.
std::atomic<std::uint32_t> callsInside{0};
std::atomic<std::uint32_t> forkWaiting{0};

void leave() {
  if (callsInside.fetch_sub(1) == 1 && forkWaiting.load() != 0) callsInside.notify_all();
}

void waitForCalls() {
  forkWaiting.store(1);
  for (std::uint32_t inside = callsInside.load(); inside != 0; inside = callsInside.load()) callsInside.wait(inside);
}

void letCallsIn() {
  forkWaiting.store(0);
  forkWaiting.notify_all();
}

// The calls counted in the child, if any, were steps back of threads that the
// child does not have.
void letCallsInAfterFork() {
  callsInside.store(0);
  forkWaiting.store(0);
}

// The engine's static locks that it holds inside a call, outermost first, as
// it nests them: opening a shared cache holds OPEN while it opens the file;
// the file table (VFS1, which also guards the choice of a temporary file's
// name) is held while it allocates and while a temporary name is drawn from
// the random numbers (PRNG), whose first use looks up the file system (MAIN);
// the page cache frees and allocates under its own locks (LRU, then PMEM);
// the allocator's lock (MEM) is held around each allocation and nests
// nothing. Our own calls are out of the engine by the time these are taken;
// the host's own calls into the same engine may still hold them.
constexpr std::array kEngineLocks = {
    SQLITE_MUTEX_STATIC_OPEN, SQLITE_MUTEX_STATIC_VFS1, SQLITE_MUTEX_STATIC_PRNG, SQLITE_MUTEX_STATIC_MAIN,
    SQLITE_MUTEX_STATIC_LRU,  SQLITE_MUTEX_STATIC_PMEM, SQLITE_MUTEX_STATIC_MEM,
};

// The static locks exist before the engine is initialised: asking for one sets
// up no more than its mutexes, and changes none of its settings.
void takeEngineLocks() {
  for (const int lock : kEngineLocks) sqlite3_mutex_enter(sqlite3_mutex_alloc(lock));
}

void releaseEngineLocks() {
  for (auto lock = kEngineLocks.rbegin(); lock != kEngineLocks.rend(); ++lock)
    sqlite3_mutex_leave(sqlite3_mutex_alloc(*lock));
}

[[maybe_unused]] const bool callsHeldAcrossFork =
    platform::holdAcrossFork(platform::ForkLockPlace::DatabaseCalls, {waitForCalls, letCallsIn, letCallsInAfterFork});
[[maybe_unused]] const bool engineLocksHeldAcrossFork = platform::holdAcrossFork(
    platform::ForkLockPlace::DatabaseEngine, {takeEngineLocks, releaseEngineLocks, releaseEngineLocks});

}  // namespace

EngineCall::EngineCall() {
  for (;;) {
    callsInside.fetch_add(1);
    if (forkWaiting.load() == 0) return;
    leave();
    forkWaiting.wait(1);
  }
}

EngineCall::~EngineCall() { leave(); }

}  // namespace ovra::sqlite
