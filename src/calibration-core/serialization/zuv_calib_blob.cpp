/*
 * Stores a zuv correction in binary form as a fixed record followed by its coefficients. The
 * record is filled completely before the first append, and it holds no coefficient count.
 */
#include "calibration-core/serialization/zuv_calib_blob.h"

#include <cstddef>
#include <cstdint>

#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"

namespace ovra::calibration {

namespace {

constexpr std::size_t kC0Offset = 0;
constexpr std::size_t kC2Offset = 8;
constexpr std::size_t kMinMassOffset = 16;
constexpr std::size_t kMaxMassOffset = 24;
// The flag takes one byte; the rest of the record up to byte 40 stays as cleared.
constexpr std::size_t kUseZuvOffset = 32;

}  // namespace

void fillZuvBlobHeader(ZuvBlobHeader& header, const ICalibrationTransformatorZUV& zuv) {
  header = {};
  const auto polynomial = zuv.GetPolynomial();
  header.put(kC0Offset, polynomial->GetC0());
  header.put(kC2Offset, polynomial->GetC2());
  header.put(kMinMassOffset, polynomial->GetMinMass());
  header.put(kMaxMassOffset, polynomial->GetMaxMass());
  header.put(kUseZuvOffset, static_cast<std::uint8_t>(zuv.GetUseZuv() ? 1 : 0));
  header.coefficients = polynomial->GetCoefficients();
}

void writeZuvCalibBlob(const ICalibrationTransformatorZUV& zuv, std::vector<unsigned char>& blob) {
  ZuvBlobHeader header;
  fillZuvBlobHeader(header, zuv);
  // Starts with a fixed part of size zero, so it contributes nothing but the coefficients.
  LegacyBlock coefficients(0);
  coefficients.appendDoubles(header.coefficients);
  appendLegacyBlock(header, blob);
  appendLegacyBlock(coefficients, blob);
}

}  // namespace ovra::calibration
