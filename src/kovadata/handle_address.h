#pragma once

#include <cstdint>

namespace ovra::io::kova {

// The object behind a handle, which is that object's address. A zero handle,
// what a failed open returns, throws std::invalid_argument "Invalid handle: 0.".
void* handleAddress(std::uint64_t handle);

template <class T>
T& objectOfHandle(std::uint64_t handle) {
  return *static_cast<T*>(handleAddress(handle));
}

}  // namespace ovra::io::kova
