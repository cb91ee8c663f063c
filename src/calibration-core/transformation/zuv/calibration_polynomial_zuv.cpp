/*
 * Holds the coefficients, mass limits and related scalars of a zuv correction, compares them and
 * converts them to and from text; evaluating the polynomial is left to others. Serialize and
 * Deserialize leave the block format to the zuv text helpers. Equals, ToString and Deserialize
 * each name the fields by hand, so a new field has to be added to each of them.
 */
#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"

#include <exception>

#include "calibration-core/constants/constants_equality.h"
#include "calibration-core/constants/constants_text.h"
#include "calibration-core/serialization/zuv_text.h"

namespace ovra::calibration::Transformation {

CalibrationPolynomialZUV::CalibrationPolynomialZUV(const std::vector<double>& coefficients, double c0, double c2,
                                                   double minMass, double maxMass)
    : coefficients_(coefficients), c0_(c0), c2_(c2), minMass_(minMass), maxMass_(maxMass) {}

std::unique_ptr<ICloneable> CalibrationPolynomialZUV::Clone() const {
  return std::make_unique<CalibrationPolynomialZUV>(*this);
}

// The highest power: three coefficients give 2, a single constant gives 0 and an empty list gives
// -1.
int CalibrationPolynomialZUV::GetOrder() const { return static_cast<int>(coefficients_.size()) - 1; }

// A failed copy, for example std::bad_alloc, reaches the caller as a plain std::exception, so a
// handler cannot tell the cause by type.
void CalibrationPolynomialZUV::SetCoefficients(const std::vector<double>& coefficients) {
  try {
    coefficients_ = coefficients;
  } catch (const std::exception&) {
    throw std::exception();
  }
}

// The scalars agree within a few units in the last place; the coefficients must agree exactly.
bool CalibrationPolynomialZUV::Equals(std::shared_ptr<ICalibrationPolynomial> other) const {
  // A null other ends here as well, since dynamic_cast of a null pointer yields null.
  const auto* zuv = dynamic_cast<const ICalibrationPolynomialZUV*>(other.get());
  if (zuv == nullptr) return false;
  using Constants::equalWithinTolerance;
  const bool scalarsAgree = equalWithinTolerance(c0_, zuv->GetC0()) && equalWithinTolerance(c2_, zuv->GetC2()) &&
                            equalWithinTolerance(minMass_, zuv->GetMinMass()) &&
                            equalWithinTolerance(maxMass_, zuv->GetMaxMass()) &&
                            equalWithinTolerance(parentMass_, zuv->GetParentMass()) &&
                            equalWithinTolerance(argRangeMin_, zuv->GetArgRangeMin()) &&
                            equalWithinTolerance(argRangeMax_, zuv->GetArgRangeMax());
  // A difference in the last bit of one coefficient, or a NaN among them, is enough to make the
  // two unequal.
  return scalarsAgree && GetOrder() == zuv->GetOrder() && coefficients_ == zuv->GetCoefficients();
}

std::string CalibrationPolynomialZUV::ToString() const {
  std::ostringstream os = Constants::classicOutput();
  os << "\tCalibrationPolynomialZUV[ " << '\n';
  os << "\t\tc0 = " << c0_ << ", c2 = " << c2_ << ", global mass range = [" << minMass_ << "," << maxMass_ << "]"
     << '\n';
  os << "\t\tparent mass = " << parentMass_ << ", arg range = [" << argRangeMin_ << "," << argRangeMax_ << "]" << '\n';
  os << "\t\torder = " << GetOrder() << ", coefficients = (";
  for (std::size_t i = 0; i < coefficients_.size(); ++i) os << (i == 0 ? "" : ",") << coefficients_[i];
  os << ")" << '\n';
  os << "\t] " << '\n';
  return os.str();
}

// The block is built in its own stream and appended last, so out keeps its old text if writing the
// block throws.
void CalibrationPolynomialZUV::Serialize(std::string& out) const {
  std::ostringstream os = Constants::classicOutput();
  writeZuvBlock(*this, false, os);
  out += os.str();
}

// The flag read into useZuv is dropped, as this class has no place for it. The return value is
// what restOfLine takes from the stream after the block, also when no polynomial was read.
std::string CalibrationPolynomialZUV::Deserialize(std::string text) {
  std::istringstream is = Constants::classicInput(text);
  bool useZuv = false;
  const std::shared_ptr<ICalibrationPolynomialZUV> read = deserializeFromStringZUV(is, useZuv);
  if (read) {
    // The vector is fetched first: if its allocation fails, no member has changed yet.
    coefficients_ = read->GetCoefficients();
    c0_ = read->GetC0();
    c2_ = read->GetC2();
    minMass_ = read->GetMinMass();
    maxMass_ = read->GetMaxMass();
    parentMass_ = read->GetParentMass();
    argRangeMin_ = read->GetArgRangeMin();
    argRangeMax_ = read->GetArgRangeMax();
  }
  return Constants::restOfLine(is);
}

}  // namespace ovra::calibration::Transformation
