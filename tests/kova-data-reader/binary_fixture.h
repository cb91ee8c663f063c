/*
 * Builds in memory the byte layouts that tests need as compressed input. Run lengths or words are
 * first laid out with toLe32 or toPlanes, then compressed with zstd or LZF; scanBlock puts
 * compressed scans behind an offset table, and streamOf turns the bytes into a readable stream.
 * The helpers share no state, and integers are written byte by byte, so the host's byte order does
 * not matter.
 */
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <lzf.h>
#include <zstd.h>

namespace ovra::test {

using Bytes = std::vector<unsigned char>;

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
inline void appendLe32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline void append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

inline Bytes zstdCompress(const Bytes& raw) {
  // Room for the worst case, cut down afterwards to the size that was really written.
  Bytes out(ZSTD_compressBound(raw.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
  return out;
}

inline Bytes lzfCompress(const Bytes& raw) {
  // Leaves room for input that does not shrink; lzf_compress returns 0 when the output does not
  // fit, which would leave an empty result.
  Bytes out(raw.size() * 2 + 16);
  out.resize(
      lzf_compress(raw.data(), static_cast<unsigned>(raw.size()), out.data(), static_cast<unsigned>(out.size())));
  return out;
}

// 32-bit words as four byte planes, least significant plane first.
inline Bytes toPlanes(const std::vector<std::uint32_t>& words) {
  Bytes planes(words.size() * 4);
  // Byte k of word i goes to k * count + i: the words 0x01020304 and 0x05060708 become 04 08 03 07
  // 02 06 01 05.
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t k = 0; k < 4; ++k) planes[k * words.size() + i] = static_cast<unsigned char>(words[i] >> (8 * k));
  return planes;
}

// Little-endian int32 run-length values.
inline Bytes toLe32(const std::vector<std::int32_t>& values) {
  Bytes bytes;
  for (auto v : values) appendLe32(bytes, static_cast<std::uint32_t>(v));
  return bytes;
}

// A per-scan LZF block at offset 0 holding the given compressed scans:
// first word 0, scan count, offset table, the scans.
inline Bytes scanBlock(const std::vector<Bytes>& scans) {
  Bytes bytes;
  appendLe32(bytes, 0);
  appendLe32(bytes, static_cast<std::uint32_t>(scans.size()));
  // Two header words and one table entry more than there are scans. Scans of 5 and 7 bytes start
  // at 8 + 4 * 3 = 20, and the table reads 20, 25, 32; the last entry is the end of the block, and
  // an empty scan repeats an offset.
  auto offset = static_cast<std::uint32_t>(8 + 4 * (scans.size() + 1));
  appendLe32(bytes, offset);
  for (const auto& scan : scans) appendLe32(bytes, offset += static_cast<std::uint32_t>(scan.size()));
  for (const auto& scan : scans) append(bytes, scan);
  return bytes;
}

inline std::istringstream streamOf(const Bytes& bytes) {
  return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

}  // namespace ovra::test
