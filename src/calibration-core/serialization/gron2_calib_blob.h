#pragma once

#include <vector>

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformatorGRON;

// The TOF/TOF record. Its 100-byte header holds the physical-only TOF block, the polynomial set's
// parameters, the calibration mode, the counts of the listed polynomials and of the values, and the
// byte offsets of the global polynomial, of the first listed polynomial and of the values (0 for an
// empty list). The global polynomial, the listed polynomials and the values follow it; each
// polynomial is a 32-byte header (first value, bounds, coefficient count) and its coefficients.
struct GRON2CalibrationBlock : SizedLegacyBlock<100> {};

namespace VYXConversionUtil {

// Clears the record and fills it from the model and its polynomial set. Physical constants that are
// not TOF constants, and an empty polynomial in the set, fail with std::invalid_argument; a set that
// is not a GRON2 set fails with std::bad_cast.
void MapVYX2JOQ(GRON2CalibrationBlock& block, const ICalibrationTransformatorGRON& transformator);

}  // namespace VYXConversionUtil

// Appends the whole record; a failure leaves the byte vector as it was.
void writeGron2CalibBlob(const ICalibrationTransformatorGRON& transformator, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
