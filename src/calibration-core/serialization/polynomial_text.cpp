#include "calibration-core/serialization/polynomial_text.h"

#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"
#include "calibration-core/utilities/serialize_vector.h"

namespace ovra::calibration {

// The values follow the vector, so they take the 18 digits it leaves on the stream.
void SerializeCalibPolynomial(const ICalibrationPolynomial& polynomial, std::ostream& os) {
  os << "V1.0CCalibPolynomial ";
  SerializeVector(polynomial.GetCoefficients(), os);
  os << polynomial.GetParentMass() << ' ' << polynomial.GetArgRangeMin() << ' ' << polynomial.GetArgRangeMax() << ' ';
}

}  // namespace ovra::calibration
