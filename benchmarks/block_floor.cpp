/*
 * Fetches the block of one frame by file position and decompresses it, as a lower bound to time a
 * full reader against. The layout given to the constructor picks the path in read(): a zstd block
 * is one compressed frame behind an 8-byte header, an LZF block holds a table of offsets and one
 * compressed piece per scan. Both paths learn the sizes from the header first and then fetch the
 * rest through readBytes. The file position and the buffers are shared by all calls, so an
 * instance serves one thread at a time.
 */
#include "block_floor.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <lzf.h>
#include <zstd.h>

namespace kova_bench {
namespace {

constexpr std::size_t kHeaderBytes = 8;
// The largest decompressed LZF scan the readers accept.
constexpr std::size_t kMaxLzfScanBytes = 4194304;

// Copies the bytes, so the word need not be aligned; the caller must have read at least 4 * (word
// + 1) bytes.
std::uint32_t wordAt(const std::vector<unsigned char>& bytes, std::size_t word) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + 4 * word, sizeof value);  // the benchmark runs on little-endian hosts
  return value;
}

}  // namespace

void BlockFloor::FreeContext::operator()(ZSTD_DCtx_s* context) const { ZSTD_freeDCtx(context); }

BlockFloor::BlockFloor(const std::filesystem::path& folder, Layout layout)
    : layout_(layout), file_(folder / "analysis.mox_bin", std::ios::binary), context_(ZSTD_createDCtx()) {
  if (!file_) throw std::runtime_error("cannot open " + (folder / "analysis.mox_bin").string());
  decompressed_.resize(layout == Layout::PerScanLzf ? kMaxLzfScanBytes : 0);
}

std::uint64_t BlockFloor::read(const FrameRow& frame) {
  // A negative position stands for a frame without a block and adds no bytes.
  if (frame.kovaId < 0) return 0;
  return layout_ == Layout::PerFrameZstd ? readZstd(frame) : readLzf(frame);
}

void BlockFloor::readBytes(std::int64_t position, std::vector<unsigned char>& into, std::size_t size) {
  // Buffers only grow, so size() can exceed what was read and callers keep the length themselves.
  if (into.size() < size) into.resize(size);
  // A short read leaves the stream failed, and seekg does nothing until that state is cleared.
  file_.clear();
  file_.seekg(position);
  file_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(file_.gcount()) != size) throw std::runtime_error("short read in the floor");
}

std::uint64_t BlockFloor::readZstd(const FrameRow& frame) {
  readBytes(frame.kovaId, header_, kHeaderBytes);
  const std::uint32_t blockSize = wordAt(header_, 0);
  // The stored size includes the header: 108 means 100 bytes of payload. The check also keeps the
  // subtraction from wrapping.
  if (blockSize <= kHeaderBytes) return 0;
  const std::size_t payload = blockSize - kHeaderBytes;
  readBytes(frame.kovaId + static_cast<std::int64_t>(kHeaderBytes), compressed_, payload);
  const unsigned long long contentSize = ZSTD_getFrameContentSize(compressed_.data(), payload);
  if (ZSTD_isError(contentSize)) throw std::runtime_error("no content size in a zstd block");
  if (decompressed_.size() < contentSize) decompressed_.resize(contentSize);
  const std::size_t written =
      ZSTD_decompressDCtx(context_.get(), decompressed_.data(), decompressed_.size(), compressed_.data(), payload);
  if (ZSTD_isError(written)) throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(written));
  return written;
}

std::uint64_t BlockFloor::readLzf(const FrameRow& frame) {
  readBytes(frame.kovaId, header_, kHeaderBytes);
  const std::uint32_t scans = wordAt(header_, 1);
  // Reads the header again with its scans + 1 offsets: 3 scans take 8 + 16 = 24 bytes, words 2 to
  // 5.
  readBytes(frame.kovaId, header_, kHeaderBytes + 4 * (std::size_t{scans} + 1));
  const std::uint32_t first = wordAt(header_, 2);
  const std::uint32_t last = wordAt(header_, 2 + scans);
  // The whole range of scans in one read, as a hinted reader fetches it.
  readBytes(frame.kovaId + first, compressed_, last - first);
  std::uint64_t total = 0;
  for (std::uint32_t s = 0; s < scans; ++s) {
    const std::uint32_t begin = wordAt(header_, 2 + s) - first;
    // Offsets 24, 40, 40, 70 give lengths 16, 0 and 30, starting at 0, 16 and 16 of the buffer.
    const std::uint32_t length = wordAt(header_, 3 + s) - first - begin;
    // lzf_decompress returns 0 for an error, so empty scans must not reach it.
    if (length == 0) continue;
    const unsigned written = lzf_decompress(compressed_.data() + begin, length, decompressed_.data(),
                                            static_cast<unsigned>(decompressed_.size()));
    if (written == 0) throw std::runtime_error("lzf: corrupt scan in the floor");
    total += written;
  }
  return total;
}

}  // namespace kova_bench
