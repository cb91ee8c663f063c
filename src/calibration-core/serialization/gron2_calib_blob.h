#pragma once

#include <vector>

namespace ovra::calibration {

class ICalibrationTransformator;
class ICalibrationPolynomialGRON2;

// The TOF/TOF record: a 100-byte header (the physical-only TOF block, the
// set's parameters, counts and offsets), the global polynomial, one block per
// listed polynomial, then the value vector. Each polynomial block is a 32-byte
// header (first value, bounds, count) and the coefficients. A failure leaves
// the byte vector as it was.
void writeGron2CalibBlob(const ICalibrationTransformator& transformator, const ICalibrationPolynomialGRON2& set,
                         int calibMode, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
