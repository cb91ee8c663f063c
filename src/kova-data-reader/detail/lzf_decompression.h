#pragma once

#include <cstdint>

namespace ovra::io::lzf {

// Decompresses one LZF stream. Returns the number of bytes written, or 0 when
// the output is absent, empty or too small. Throws std::invalid_argument for
// empty input or a length above 0xFFFFFFFE, InvalidInputStream for a corrupt
// stream.
std::uint64_t decompressLzf(const void* input, std::uint64_t inputLength, void* output, std::uint64_t outputLength);

}  // namespace ovra::io::lzf
