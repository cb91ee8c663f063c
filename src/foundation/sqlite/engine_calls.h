#pragma once

namespace ovra::sqlite {

// A fork waits for every call into the database engine that may touch a
// database file (open, compile, step, reset, finalize, close), and holds the
// engine's own process-wide locks across it (see
// foundation/platform/fork_locks.h): a child must not inherit a lock that a
// thread of its parent held in there, such as the engine's lock of a file that
// the child opens again.
//
// Such a call runs inside an EngineCall, which a fork waits for and which
// waits while a fork is made. It holds nothing else and never nests.
class EngineCall {
 public:
  EngineCall();
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;
  ~EngineCall();
};

template <class Call>
auto engineCall(Call call) -> decltype(call()) {
  const EngineCall inside;
  return call();
}

}  // namespace ovra::sqlite
