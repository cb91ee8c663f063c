#pragma once

#include <vector>

namespace ovra::calibration {

class ICalibrationTransformatorZUV;

// Appends the zuv record of a decorator: c0, c2, min mass and max mass of its polynomial, the flag
// byte of GetUseZuv padded to 40 bytes, then the coefficients as doubles.
void writeZuvCalibBlob(const ICalibrationTransformatorZUV& zuv, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
