#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "run_catalogue.h"

struct ZSTD_DCtx_s;

namespace kova_bench {

// The least that any reader of a frame must do: read its block from
// "analysis.mox_bin" and decompress it, with zstd or liblzf directly, into
// buffers that are reused from frame to frame. No word is decoded.
class BlockFloor {
 public:
  enum class Layout { PerScanLzf, PerFrameZstd };

  BlockFloor(const std::filesystem::path& folder, Layout layout);

  // Reads and decompresses one frame; returns the decompressed bytes.
  std::uint64_t read(const FrameRow& frame);

 private:
  struct FreeContext {
    void operator()(ZSTD_DCtx_s* context) const;
  };

  std::uint64_t readZstd(const FrameRow& frame);
  std::uint64_t readLzf(const FrameRow& frame);
  void readBytes(std::int64_t position, std::vector<unsigned char>& into, std::size_t size);

  Layout layout_;
  std::ifstream file_;
  std::unique_ptr<ZSTD_DCtx_s, FreeContext> context_;
  std::vector<unsigned char> compressed_;
  std::vector<unsigned char> decompressed_;
  std::vector<unsigned char> header_;
};

}  // namespace kova_bench
