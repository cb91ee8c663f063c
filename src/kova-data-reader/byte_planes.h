#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ovra::io::kova {

// 32-bit words stored as four byte planes: of B bytes, each plane holds
// B / 4 bytes, least significant plane first. Bytes beyond the four planes
// are ignored.
class BytePlanes {
 public:
  explicit BytePlanes(std::span<const unsigned char> bytes) : bytes_(bytes.data()), words_(bytes.size() / 4) {}

  std::size_t wordCount() const { return words_; }

  // `i` must be below wordCount().
  std::uint32_t operator[](std::size_t i) const {
    return std::uint32_t{bytes_[i]} | std::uint32_t{bytes_[words_ + i]} << 8 |
           std::uint32_t{bytes_[2 * words_ + i]} << 16 | std::uint32_t{bytes_[3 * words_ + i]} << 24;
  }

  // Words [first, first + count), which must lie below wordCount(), into `out`:
  // the same as operator[] for each, in a loop the compiler vectorises. The
  // two 16-bit halves are joined first, which the compiler turns into byte
  // interleaves instead of a shift and a mask per byte.
  void unpack(std::size_t first, std::size_t count, std::uint32_t* out) const {
    const unsigned char* plane0 = bytes_ + first;
    const unsigned char* plane1 = plane0 + words_;
    const unsigned char* plane2 = plane1 + words_;
    const unsigned char* plane3 = plane2 + words_;
    for (std::size_t k = 0; k < count; ++k) {
      const auto low = static_cast<std::uint16_t>(plane0[k] | plane1[k] << 8);
      const auto high = static_cast<std::uint16_t>(plane2[k] | plane3[k] << 8);
      out[k] = std::uint32_t{low} | std::uint32_t{high} << 16;
    }
  }

 private:
  const unsigned char* bytes_;
  std::size_t words_;
};

}  // namespace ovra::io::kova
