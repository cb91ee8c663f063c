#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/platform/little_endian.h"

namespace ovra::calibration {

// A packed little-endian block, cleared to zero before it is filled, so fields nobody sets are zeros.
class LegacyBlock {
 public:
  explicit LegacyBlock(std::size_t size) : bytes_(size, 0) {}

  template <class T>
  void put(std::size_t offset, T value) {
    platform::storeLittleEndian(value, bytes_.data() + offset);
  }
  void appendDoubles(const std::vector<double>& values);
  void append(const LegacyBlock& block);

  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// A layout of kSize bytes. The layouts with lists write the lists after these bytes.
template <std::size_t Size>
class SizedLegacyBlock : public LegacyBlock {
 public:
  static constexpr std::size_t kSize = Size;
  SizedLegacyBlock() : LegacyBlock(Size) {}
};

// Block seen as the leading bytes of a longer record, which the mapping of Block fills; the record
// adds its own fields after them.
template <class Block>
class RWAdapter : public LegacyBlock {
 public:
  static constexpr std::size_t kBlockSize = Block::kSize;

 protected:
  explicit RWAdapter(std::size_t recordSize) : LegacyBlock(recordSize) {}
};

// A reference calibration: the adapted block, then one byte each for polarity, acquisition mode,
// MS/MS level and scan mode.
template <class Adapter>
class GenericCalibRef : public Adapter {
 public:
  static constexpr std::size_t kModeOffset = Adapter::kBlockSize;
  static constexpr std::size_t kSize = kModeOffset + 4;
  GenericCalibRef() : Adapter(kSize) {}
};

// Appends bytes at the end of a caller's byte vector.
class CalibBlobWriteAccess {
 public:
  explicit CalibBlobWriteAccess(std::vector<unsigned char>& blob) : blob_(blob) {}
  bool Write(const unsigned char* buffer, std::int64_t bytes);

 private:
  std::vector<unsigned char>& blob_;
};

namespace CalibratorUtil {

void WriteAndThrow(CalibBlobWriteAccess& access, const unsigned char* buffer, std::int64_t bytes);

}  // namespace CalibratorUtil

// Appends the whole block through WriteAndThrow.
void appendLegacyBlock(const LegacyBlock& block, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
