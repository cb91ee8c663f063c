#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace ovra::lifetime {

// A value that is made once and never destroyed, for objects with static
// storage that a call of the library can reach. A host may end its process
// while other threads are still inside the library; the destructors of
// ordinary statics would then run under those threads. An immortal value is
// still reachable at the end, so leak checkers do not report what it holds.
//
// Not for a static whose destruction is wanted, such as one that joins
// threads when the library is unloaded. A local one discards an object whose
// destructor must not run, such as the thread object of a worker that a
// parent process started.
template <class T>
class Immortal {
 public:
  template <class... Args>
  explicit Immortal(Args&&... args) {
    std::construct_at(reinterpret_cast<T*>(storage_), std::forward<Args>(args)...);
  }

  // Trivial, so that no destructor is registered for the end of the process.
  ~Immortal() = default;

  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;

  T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }
  const T& get() const noexcept { return *std::launder(reinterpret_cast<const T*>(storage_)); }

  T& operator*() noexcept { return get(); }
  const T& operator*() const noexcept { return get(); }
  T* operator->() noexcept { return &get(); }
  const T* operator->() const noexcept { return &get(); }

 private:
  alignas(T) std::byte storage_[sizeof(T)];
};

}  // namespace ovra::lifetime
