#include "calibration-core/serialization/legacy_block.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

void LegacyBlock::appendDoubles(const std::vector<double>& values) {
  const std::size_t start = bytes_.size();
  bytes_.resize(start + values.size() * sizeof(double));
  for (std::size_t i = 0; i < values.size(); ++i) put(start + i * sizeof(double), values[i]);
}

void LegacyBlock::append(const LegacyBlock& block) {
  bytes_.insert(bytes_.end(), block.bytes_.begin(), block.bytes_.end());
}

bool CalibBlobWriteAccess::Write(const unsigned char* buffer, std::int64_t bytes) {
  blob_.insert(blob_.end(), buffer, buffer + bytes);
  return true;
}

void CalibratorUtil::WriteAndThrow(CalibBlobWriteAccess& access, const unsigned char* buffer, std::int64_t bytes) {
  if (!access.Write(buffer, bytes))
    OVRA_THROW(std::runtime_error(
        "WriteAndThrow: fileAccess.Write(pBuffer, Bytes) is false: CWEKBaseException::WRITE_NUMBER_OF_BYTES"));
}

void appendLegacyBlock(const LegacyBlock& block, std::vector<unsigned char>& blob) {
  CalibBlobWriteAccess access(blob);
  CalibratorUtil::WriteAndThrow(access, block.bytes().data(), static_cast<std::int64_t>(block.bytes().size()));
}

}  // namespace ovra::calibration
