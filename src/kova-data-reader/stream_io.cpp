/*
 * Seeks and reads on a stream, reporting failure through return values, and words the stream state
 * for error messages.
 */
#include "kova-data-reader/stream_io.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::io::kova {

namespace {

// The first step of a read larger than the buffer; later steps double what
// has arrived, so memory follows the bytes that are really there.
constexpr std::uint64_t kFirstReadStep = std::uint64_t{1} << 24;

}  // namespace

bool seekTo(std::istream& stream, std::int64_t position) {
  stream.clear();
  if (position < 0) {
    // Sets the flag by hand, so that a message built afterwards shows a failed stream although no
    // seek was tried.
    stream.setstate(std::ios::failbit);
    return false;
  }
  stream.seekg(static_cast<std::streamoff>(position), std::ios::beg);
  return stream.good();
}

std::string describeStreamState(std::istream& stream) {
  const auto position = static_cast<long long>(stream.tellg());
  return fmt::format("Current position: {}. Error flags: good: {}, eof {}, fail {}, bad {}", position,
                     int{stream.good()}, int{stream.eof()}, int{stream.fail()}, int{stream.bad()});
}

void throwSeekError(std::istream& stream, std::int64_t frameId, const char* what) {
  const std::string message = what + describeStreamState(stream);
  OVRA_THROW(CorruptFrameDataError(frameId, message.c_str()));
}

bool readExactly(std::istream& stream, ByteBuffer& buffer, std::uint64_t length) {
  std::uint64_t done = 0;
  buffer.resize(0);
  while (done < length) {
    // If the capacity adds nothing, a length of 100 MiB is read in steps up to 16, 32, 64 and
    // finally 100 MiB. A larger capacity is used at once, as it costs no new memory.
    const std::uint64_t target =
        std::min<std::uint64_t>(length, std::max<std::uint64_t>({buffer.capacity(), kFirstReadStep, 2 * done}));
    buffer.resize(static_cast<std::size_t>(target));
    stream.read(reinterpret_cast<char*>(buffer.data() + done), static_cast<std::streamsize>(target - done));
    done += static_cast<std::uint64_t>(stream.gcount());
    if (done < target) {
      // After a short read the buffer is cut to the bytes that arrived.
      buffer.resize(static_cast<std::size_t>(done));
      return false;
    }
  }
  buffer.resize(static_cast<std::size_t>(length));
  return true;
}

bool readExactly(std::istream& stream, void* bytes, std::size_t size) {
  stream.read(static_cast<char*>(bytes), static_cast<std::streamsize>(size));
  // Comparing the count, not the stream flags, tells a short read from a full one.
  return static_cast<std::size_t>(stream.gcount()) == size;
}

}  // namespace ovra::io::kova
