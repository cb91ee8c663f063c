#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ovra::io::kova {

// A mutex that lets threads in by the order in which they asked. A plain
// mutex lets a thread that unlocks and locks again in a loop (a client copying
// images as fast as it can) keep it from another that waits (the worker with
// its next frame); here each waiter gets its turn after those before it.
class FairMutex {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
  }

  void unlock() {
    {
      const std::lock_guard guard(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace ovra::io::kova
