#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ovra::platform {

// The one place where bytes read from a file become numbers. Files store
// numbers little-endian; `bytes` must hold at least sizeof(T) bytes.
template <class T>
T loadLittleEndian(const void* bytes) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    auto* raw = reinterpret_cast<unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
  }
  return value;
}

// The reverse, for the few places that write binary blocks.
template <class T>
void storeLittleEndian(T value, void* bytes) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    auto* raw = reinterpret_cast<unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
  }
  std::memcpy(bytes, &value, sizeof(T));
}

}  // namespace ovra::platform
