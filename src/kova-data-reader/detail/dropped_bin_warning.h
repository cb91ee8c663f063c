#pragma once

#include <cstdint>

namespace ovra::io::kova::decoding {

// The warning that a decoded bin at or beyond the bin limit was dropped.
void warnDroppedBin(std::uint32_t bin, std::uint64_t numBins);

}  // namespace ovra::io::kova::decoding
