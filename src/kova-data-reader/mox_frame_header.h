#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <utility>
#include <vector>

namespace ovra::io::kova {

// Header and scan offset table of one per-scan LZF block:
//   uint32 first word (kept, not interpreted), uint32 scan count n,
//   uint32 offsets off[0..n], in bytes from the block start.
// Scan s occupies the block bytes [off[s], off[s + 1]).
class MoxFrameHeader {
 public:
  static constexpr std::uint32_t kMaxScans = 0x20000;

  // Reads header and offsets of the block at `kovaId`, where the stream must
  // stand. The previous header is forgotten first, so a failed read leaves
  // nothing loaded.
  void initFromStream(std::int64_t frameId, std::int64_t kovaId, std::istream& stream);

  // File position and compressed length of a scan below the scan count.
  std::pair<std::uint64_t, std::uint32_t> getScanStartOffset(std::uint32_t scan) const;

  void forget() {
    blockPosition_.reset();
    scanOffsets_.assign(1, 0);
  }
  const std::optional<std::int64_t>& blockPosition() const { return blockPosition_; }
  std::int64_t frameId() const { return frameId_; }
  std::uint32_t firstWord() const { return firstWord_; }
  std::uint32_t scanCount() const { return static_cast<std::uint32_t>(scanOffsets_.size() - 1); }

 private:
  std::int64_t frameId_ = 0;
  std::optional<std::int64_t> blockPosition_;
  std::uint32_t firstWord_ = 0;
  std::vector<std::uint32_t> scanOffsets_ = {0};
};

}  // namespace ovra::io::kova
