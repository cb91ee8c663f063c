#pragma once

#include <vector>

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformatorZUV;

// The zuv record of a decorator: c0, c2, min mass and max mass of its polynomial and the flag byte of
// GetUseZuv, padded to 40 bytes; the polynomial's coefficients are written after them.
struct ZuvBlobHeader : SizedLegacyBlock<40> {
  std::vector<double> coefficients;
};

// Clears the record and fills it from the decorator.
void fillZuvBlobHeader(ZuvBlobHeader& header, const ICalibrationTransformatorZUV& zuv);

// Appends the record's 40 bytes, then the coefficients as doubles.
void writeZuvCalibBlob(const ICalibrationTransformatorZUV& zuv, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
