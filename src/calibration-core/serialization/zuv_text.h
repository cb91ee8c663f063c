#pragma once

#include <memory>
#include <ostream>
#include <sstream>

#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"

namespace ovra::calibration {

// The zuv block of a calibrator text, from " V1.0CZUVData " to " endCZUVData ", numbers with 18
// significant digits: the order, the coefficient vector, c2, c0, the mass range and the flag
// "bUse". A polynomial without coefficients is written with order 0, the order that reads back as
// no correction. Leaves the stream's precision at 18.
void writeZuvBlock(const ICalibrationPolynomialZUV& polynomial, bool useZuv, std::ostream& os);

// Reads one zuv block from the stream. A block of order 0 holds no correction: the result is empty
// and the coefficients read are dropped. The labels before the values are read but not compared.
std::shared_ptr<ICalibrationPolynomialZUV> deserializeFromStringZUV(std::istringstream& stream, bool& useZuv);

}  // namespace ovra::calibration
