#pragma once

#include <cstdint>

namespace ovra::algorithm {

// One decoded peak: TOF index, intensity and the row of its scan within the
// decoded scan range, counted from 0.
template <class I, class V>
struct RawPeak {
  I index;
  V intensity;
  std::int32_t scan;

  friend bool operator==(const RawPeak&, const RawPeak&) = default;
};

}  // namespace ovra::algorithm
