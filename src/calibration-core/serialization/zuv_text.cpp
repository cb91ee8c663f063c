/*
 * Writes a zuv polynomial as a block of labelled text and reads it back. Both directions share the
 * tags and the field order, so a change to one needs the same change in the other. The reader goes
 * by position: it checks the opening tag, drops each label, takes the value behind it and checks
 * the closing tag last.
 */
#include "calibration-core/serialization/zuv_text.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"
#include "calibration-core/utilities/serialize_vector.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"

namespace ovra::calibration {

namespace {

constexpr const char* kOpeningTag = "V1.0CZUVData";
constexpr const char* kClosingTag = "endCZUVData";
// A double needs at most 17 significant digits to read back unchanged.
constexpr int kDigits = 18;

const lifetime::Immortal<std::string> kReaderName(
    "ovra::calibration::CalibrationTransformatorFactorySerialization::DeserializeFromStringZUV: ");

// Without coefficients the count minus one has no value; order 0 makes the block read back as no
// correction, which is what such a polynomial amounts to.
std::uint64_t writtenOrder(const std::vector<double>& coefficients) {
  // Three coefficients give order 2. The empty case is kept apart because the unsigned size minus
  // one would wrap to a huge number.
  return coefficients.empty() ? 0 : coefficients.size() - 1;
}

std::string readToken(std::istream& is) {
  std::string token;
  is >> token;
  return token;
}

template <class T>
T readLabelled(std::istream& is) {
  readToken(is);
  // Stays zero when the stream has already failed.
  T value{};
  is >> value;
  return value;
}

}  // namespace

void writeZuvBlock(const ICalibrationPolynomialZUV& polynomial, bool useZuv, std::ostream& os) {
  const std::vector<double> coefficients = polynomial.GetCoefficients();
  os << ' ' << kOpeningTag << ' ';
  os.precision(kDigits);
  os << " Order " << writtenOrder(coefficients) << " vCoeff ";
  SerializeVector(coefficients, os);
  os << " c2 " << polynomial.GetC2() << " c0 " << polynomial.GetC0() << " minMass " << polynomial.GetMinMass()
     << " maxMass " << polynomial.GetMaxMass() << " bUse " << (useZuv ? 1 : 0) << ' ' << kClosingTag << ' ';
}

std::shared_ptr<ICalibrationPolynomialZUV> deserializeFromStringZUV(std::istringstream& stream, bool& useZuv) {
  const std::string version = readToken(stream);
  if (version != kOpeningTag) {
    useZuv = false;
    OVRA_THROW(std::runtime_error(*kReaderName + "Zuv Deserialization failed: wrong version number. " +
                                  "Should be 'V1.0CZUVData', but is " + version));
  }
  const int order = readLabelled<int>(stream);
  readToken(stream);
  std::vector<double> coefficients;
  DeserializeVector(coefficients, stream);
  const double c2 = readLabelled<double>(stream);
  const double c0 = readLabelled<double>(stream);
  const double minMass = readLabelled<double>(stream);
  const double maxMass = readLabelled<double>(stream);
  useZuv = readLabelled<bool>(stream);
  const std::string suffix = readToken(stream);
  // Also catches a number after the vector that could not be read: the failed stream yields an
  // empty token here. useZuv has been overwritten by then.
  if (suffix != kClosingTag)
    OVRA_THROW(std::runtime_error(*kReaderName + "Zuv Deserialization failed: suffix ID. Expected 'endCZUVData', " +
                                  "but read '" + suffix + "'."));
  // Decided only now, so that the stream stands behind the whole block in this case too.
  if (order == 0) return nullptr;
  // The constructor takes c0 before c2, the reverse of the text.
  return std::make_shared<Transformation::CalibrationPolynomialZUV>(coefficients, c0, c2, minMass, maxMass);
}

}  // namespace ovra::calibration
