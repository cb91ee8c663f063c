#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>

#include "kova-data-reader/byte_buffer.h"

struct ZSTD_DCtx_s;

namespace ovra::io::kova::binary {

// Owns one zstd decompression context, reused for every block of one reader.
class ZStdDeompressionHandler {
 public:
  ZStdDeompressionHandler();
  ZSTD_DCtx_s* context() const { return context_.get(); }

 private:
  struct Free {
    void operator()(ZSTD_DCtx_s* context) const;
  };
  std::unique_ptr<ZSTD_DCtx_s, Free> context_;
};

// Reads the WordCount little-endian header words of the block at `offset` and
// leaves the stream on the block's payload, offset + 4 * WordCount.
template <int WordCount>
std::array<std::uint32_t, WordCount> readBlockHeader(std::istream& stream, std::int64_t offset, std::int64_t frameId);

// Reads `size` bytes of one zstd frame from the stream's position into
// `compressed` and decompresses them into `out`.
void readAndDecompress(std::uint32_t size, std::int64_t frameId, std::istream& stream, ZStdDeompressionHandler& handler,
                       ByteBuffer& compressed, ByteBuffer& out);

}  // namespace ovra::io::kova::binary
