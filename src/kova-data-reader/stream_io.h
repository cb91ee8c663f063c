#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "kova-data-reader/byte_buffer.h"

namespace ovra::io::kova {

// Clears the stream's error state, then seeks. Clearing first keeps one short
// read from failing every later block of the file. Returns whether the stream
// is good afterwards; a negative position fails.
bool seekTo(std::istream& stream, std::int64_t position);

// "Current position: <pos>. Error flags: good: <0|1>, eof <0|1>, fail <0|1>, bad <0|1>"
// The position is -1 when the stream cannot tell it.
std::string describeStreamState(std::istream& stream);

inline constexpr const char* kSeekHeaderError = "Can't seek to binary header. ";

// Throws CorruptFrameDataError with `what` followed by the stream state.
[[noreturn]] void throwSeekError(std::istream& stream, std::int64_t frameId, const char* what);

// Reads exactly `length` bytes into `buffer`, which ends up holding them.
// The buffer grows only as bytes arrive, so a length that a damaged header
// claims cannot make it allocate much more than the file holds. Returns false
// when fewer bytes arrive.
bool readExactly(std::istream& stream, ByteBuffer& buffer, std::uint64_t length);

// Reads exactly `size` bytes to `bytes`; returns false when fewer arrive.
bool readExactly(std::istream& stream, void* bytes, std::size_t size);

}  // namespace ovra::io::kova
