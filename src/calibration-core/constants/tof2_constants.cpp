/*
 * Implements the five-coefficient TOF constants: comparison, text output, and the conversion
 * between the stored c1 and the linear term that calculations use. Serialize writes c0 to c4 and
 * then the calib mode, each followed by a space, and Deserialize reads them back in that order. A
 * derived class can therefore append its own fields directly and parse them from the returned
 * rest.
 */
#include "calibration-core/constants/tof2_constants.h"

#include "calibration-core/constants/constants_equality.h"
#include "calibration-core/constants/constants_text.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/utilities/i_calibration_tof_utilities.h"
#include "foundation/numeric/double_to_int.h"

namespace ovra::calibration::Constants {

namespace {

// A double holds any decimal number of 15 significant digits faithfully. Only ToString uses this;
// Serialize takes its format from serializationOutput.
constexpr int kTextDigits = 15;

}  // namespace

CalibrationConstantsFunctionalTOF2::CalibrationConstantsFunctionalTOF2(double c0, double c1, double c2, double c3,
                                                                       double c4)
    : c0_(c0), c1_(c1), c2_(c2), c3_(c3), c4_(c4) {}

std::unique_ptr<ICloneable> CalibrationConstantsFunctionalTOF2::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalTOF2>(*this);
}

// Null or another family gives false. Coefficients are compared with a tolerance, the calib mode
// exactly.
bool CalibrationConstantsFunctionalTOF2::Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  const auto* tof2 = dynamic_cast<const ICalibrationConstantsFunctionalTOF2*>(other.get());
  if (tof2 == nullptr) return false;
  return equalWithinTolerance(GetC0(), tof2->GetC0()) && equalWithinTolerance(GetC1(), tof2->GetC1()) &&
         equalWithinTolerance(GetC2(), tof2->GetC2()) && equalWithinTolerance(GetC3(), tof2->GetC3()) &&
         equalWithinTolerance(GetMassShift(), tof2->GetMassShift()) && GetCalibMode() == tof2->GetCalibMode();
}

int CalibrationConstantsFunctionalTOF2::GetTransformatorStrategy() const { return TransformatorStrategy::TOF2; }

// Values go through the virtual getters so that a derived class prints what it reports.
std::string CalibrationConstantsFunctionalTOF2::ToString() const {
  std::ostringstream os = classicOutput();
  os.precision(kTextDigits);
  os << "\tCalibrationConstantsFunctionalTOF2[ c0 = " << GetC0() << ", c1 = " << GetC1() << ", c2 = " << GetC2()
     << ", c3 = " << GetC3() << ", c4 = " << GetMassShift() << ", calibMode = " << GetCalibMode() << "] \n";
  return os.str();
}

double CalibrationConstantsFunctionalTOF2::GetLinearTerm() const {
  return makeCalibrationTOFUtilities()->ConvertC1ToA1(c1_);
}

void CalibrationConstantsFunctionalTOF2::SetLinearTerm(const double& value) {
  // Only c1 is stored, so setting the linear term also changes what GetC1 returns.
  c1_ = makeCalibrationTOFUtilities()->ConvertA1ToC1(value);
}

double CalibrationConstantsFunctionalTOF2::GetSquaredLinearTerm() const { return 1e12 / (c1_ * c1_); }

void CalibrationConstantsFunctionalTOF2::Serialize(std::string& out) const {
  std::ostringstream os = serializationOutput();
  os << c0_ << ' ' << c1_ << ' ' << c2_ << ' ' << c3_ << ' ' << c4_ << ' ' << calibMode_ << ' ';
  out += os.str();
}

std::string CalibrationConstantsFunctionalTOF2::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  SetC0(readValue<double>(is));
  SetC1(readValue<double>(is));
  SetC2(readValue<double>(is));
  SetC3(readValue<double>(is));
  SetMassShift(readValue<double>(is));
  // Read as a double and then cut to an int, so a mode written as 2.0 gives 2.
  calibMode_ = numeric::truncateToInteger<int>(readValue<double>(is));
  return restOfLine(is);
}

}  // namespace ovra::calibration::Constants
