#pragma once

#include <ostream>

namespace ovra::calibration {

class ICalibrationPolynomial;

// "V1.0CCalibPolynomial ", the coefficient vector, then the polynomial's first, third and fifth
// values, each followed by a blank, all with 18 significant digits.
void SerializeCalibPolynomial(const ICalibrationPolynomial& polynomial, std::ostream& os);

}  // namespace ovra::calibration
