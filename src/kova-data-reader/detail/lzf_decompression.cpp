/*
 * Wraps liblzf's one-shot decompression so that a corrupt stream throws, while an output that is
 * too small returns 0 and lets the caller retry with a larger buffer.
 */
#include "kova-data-reader/detail/lzf_decompression.h"

#include <cerrno>
#include <stdexcept>

#include <lzf.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::io::lzf {

namespace {

constexpr std::uint64_t kMaxLength = 0xFFFFFFFE;

}  // namespace

std::uint64_t decompressLzf(const void* input, std::uint64_t inputLength, void* output, std::uint64_t outputLength) {
  if (inputLength == 0) OVRA_THROW(std::invalid_argument("Must provide non-empty input stream."));
  // Answers before liblzf is called, so a caller that starts with an empty buffer simply grows it.
  if (output == nullptr || outputLength == 0) return 0;
  // Keeps the casts to unsigned below lossless.
  if (inputLength > kMaxLength || outputLength > kMaxLength)
    OVRA_THROW(std::invalid_argument("Input or output length exceeds maximum value of unsigned."));
  const unsigned written =
      lzf_decompress(input, static_cast<unsigned>(inputLength), output, static_cast<unsigned>(outputLength));
  // liblzf tells a corrupt stream (EINVAL) from a full output (E2BIG) by errno.
  if (written == 0 && errno == EINVAL) OVRA_THROW_LOCATED(InvalidInputStream());
  return written;
}

}  // namespace ovra::io::lzf
