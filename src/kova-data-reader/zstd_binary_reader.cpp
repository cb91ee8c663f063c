/*
 * Loads one compressed block in two steps that share the stream position. readBlockHeader seeks to
 * the block, decodes its header words and leaves the stream on the payload, from which
 * readAndDecompress then takes its bytes. The caller supplies the zstd context and both buffers,
 * so one set can serve many blocks. Data that cannot be read or expanded ends in a
 * CorruptFrameDataError naming the frame.
 */
#include "kova-data-reader/zstd_binary_reader.h"

#include <new>
#include <string>

#include <zstd.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/platform/little_endian.h"
#include "kova-data-reader/stream_io.h"

namespace ovra::io::kova::binary {

namespace {

// One zstd block yields at most 128 KiB and takes at least 4 bytes (a block
// header and one run-length byte), so no frame can hold more than this many
// bytes per compressed byte. A stated content size beyond that is a lie.
constexpr std::uint64_t kMaxZstdExpansion = 131072 / 4;

// Decompressed blocks are addressed as 32-bit words.
constexpr std::uint64_t kMaxDecompressedSize = std::uint64_t{4} * 0xFFFFFFFFu;

[[noreturn]] void throwZstdError(std::int64_t frameId, std::size_t answer) {
  const std::string message = std::string("Error decompressing frame data: ") + ZSTD_getErrorName(answer);
  OVRA_THROW(CorruptFrameDataError(frameId, message.c_str()));
}

}  // namespace

ZStdDeompressionHandler::ZStdDeompressionHandler() : context_(ZSTD_createDCtx()) {
  if (!context_) throw std::bad_alloc();
}

// Defined here because the header only forward-declares the context type.
void ZStdDeompressionHandler::Free::operator()(ZSTD_DCtx_s* context) const { ZSTD_freeDCtx(context); }

// The body is visible only in this source file, so each WordCount in use needs an explicit
// instantiation like the one below.
template <int WordCount>
std::array<std::uint32_t, WordCount> readBlockHeader(std::istream& stream, std::int64_t offset, std::int64_t frameId) {
  constexpr int kHeaderBytes = 4 * WordCount;
  if (!seekTo(stream, offset)) throwSeekError(stream, frameId, kSeekHeaderError);
  unsigned char bytes[kHeaderBytes];
  if (!readExactly(stream, bytes, kHeaderBytes))
    OVRA_THROW(CorruptFrameDataError(frameId, "Error reading binary header."));
  if (!seekTo(stream, offset + kHeaderBytes))
    OVRA_THROW(CorruptFrameDataError(frameId, "Error seeking to frame data."));
  std::array<std::uint32_t, WordCount> words;
  for (int i = 0; i < WordCount; ++i) words[i] = platform::loadLittleEndian<std::uint32_t>(bytes + 4 * i);
  return words;
}

template std::array<std::uint32_t, 2> readBlockHeader<2>(std::istream&, std::int64_t, std::int64_t);

void readAndDecompress(std::uint32_t size, std::int64_t frameId, std::istream& stream, ZStdDeompressionHandler& handler,
                       ByteBuffer& compressed, ByteBuffer& out) {
  // Emptied before the read, so a failed read does not leave the previous block's data in `out`.
  out.clear();
  if (!readExactly(stream, compressed, size)) OVRA_THROW(CorruptFrameDataError(frameId, "Error reading frame data."));
  const unsigned long long contentSize = ZSTD_getFrameContentSize(compressed.data(), size);
  // zstd reports both an unknown content size (-1) and an unreadable header (-2) as values that
  // ZSTD_isError accepts, so a frame that omits its size is refused too.
  if (ZSTD_isError(contentSize)) throwZstdError(frameId, contentSize);
  // Checked before the resize, so a damaged size cannot trigger a huge allocation. For example, 10
  // compressed bytes may state at most 10 * 32768 = 327680 bytes. The product stays below 2^47 and
  // cannot overflow.
  if (contentSize > kMaxDecompressedSize || contentSize > std::uint64_t{size} * kMaxZstdExpansion)
    OVRA_THROW(CorruptFrameDataError(frameId, "Stated decompressed size exceeds what the frame data can hold."));
  out.resize(static_cast<std::size_t>(contentSize));
  const std::size_t written = ZSTD_decompressDCtx(handler.context(), out.data(), static_cast<std::size_t>(contentSize),
                                                  compressed.data(), size);
  if (ZSTD_isError(written)) {
    // The buffer already has the stated size and may be partly filled, so it is emptied before the
    // throw.
    out.clear();
    throwZstdError(frameId, written);
  }
  out.resize(written);
}

}  // namespace ovra::io::kova::binary
