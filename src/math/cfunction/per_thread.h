#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <boost/thread/tss.hpp>

namespace ovra::math {

// A value that each thread sees on its own, created value-initialised on the
// thread's first access and released when the thread ends (or, for the
// destroying thread, with the owner). Copies start afresh in every thread.
//
// A per-thread slot outlives its owner in threads other than the destroying
// one, and a later owner at the same address would find it there; each owner
// therefore carries an identity that is never reused, and a slot of another
// owner is reset before use.
template <class T>
class PerThread {
 public:
  PerThread() = default;
  PerThread(const PerThread&) : PerThread() {}
  PerThread& operator=(const PerThread&) { return *this; }

  T& get() const {
    Slot* slot = slot_.get();
    if (slot == nullptr) {
      slot_.reset(new Slot{id_, T{}});  // thread_specific_ptr takes ownership of a raw pointer
      return slot_->value;
    }
    if (slot->owner != id_) *slot = Slot{id_, T{}};
    return slot->value;
  }

 private:
  struct Slot {
    std::uint64_t owner;
    T value;
  };

  static std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }

  std::uint64_t id_ = nextId();
  mutable boost::thread_specific_ptr<Slot> slot_;
};

}  // namespace ovra::math
