#pragma once

#include <cstdint>

namespace ovra::platform {

// Process-wide locks that a child made by fork() must find free. The child
// has only the thread that forked: a lock that another thread held at that
// moment would stay held there for ever. So the forking thread takes every
// registered lock just before the fork, which waits for the threads inside,
// and releases them on both sides afterwards.
//
// The locks are taken in the order of ForkLockPlace: one that the library may
// hold while it takes another comes first, so that the forking thread waits
// in the order of the library's own threads and never against it.
enum class ForkLockPlace {
  StackCapture,    // the lock around stack captures and their resolution
  DatabaseCalls,   // the library's calls into the database engine
  DatabaseEngine,  // the database engine's own process-wide locks
  Count
};

struct ForkLock {
  void (*take)();
  void (*releaseInParent)();
  // A lock that remembers its owner cannot be unlocked by the child's thread,
  // which is a new thread to it; such a lock is made again instead.
  void (*releaseInChild)();
};

// Registers the lock of one place. Called while the library loads, before any
// thread of it can be inside a call; returns whether the fork handlers are in
// place.
bool holdAcrossFork(ForkLockPlace place, ForkLock lock);

// The number of forks between the process that loaded the library and this
// one: 0 there, one more in each child made by fork(). A thread recorded with
// a count other than this process's was started by an ancestor. Unlike
// a process id, which the kernel may give a descendant once an ancestor has
// ended, the count of a descendant never equals an ancestor's.
std::uint64_t forkCount();

}  // namespace ovra::platform
