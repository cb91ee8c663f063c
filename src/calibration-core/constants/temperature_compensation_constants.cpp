/*
 * Adds temperature lists and a compensation mode to the constants of both TOF families, and
 * copies, compares, prints and serializes them together with the coefficients.
 * TemperatureCompensationValues holds the shared part; the TOF1 class forwards to an inner
 * coefficient object, while the TOF2 class inherits its coefficients. In the text form the
 * coefficients come first and the compensation block second. Reading takes the same order from the
 * front, each stage handing the rest of the line to the next, so writer and reader must change
 * together.
 */
#include "calibration-core/constants/temperature_compensation_constants.h"

#include "calibration-core/constants/constants_text.h"
#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/utilities/serialize_vector.h"

namespace ovra::calibration::Constants {

namespace {

// SetTemperatures marks the lists as replaced.
constexpr int kModeAfterNewTemperatures = 2;
constexpr int kModeEnabled = 1;
constexpr int kModeEnabledToo = 3;

// The separator precedes each value but the first, so an empty list prints nothing and shows as ()
// in the text.
void writeList(std::ostream& os, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) os << (i == 0 ? "" : ", ") << values[i];
}

}  // namespace

// The mode is kept as passed, not set to 2 as SetTemperatures would do.
TemperatureCompensationValues::TemperatureCompensationValues(const std::vector<double>& temperatures,
                                                             const std::vector<double>& factors, int mode)
    : temperatures_(temperatures), correctionFactors_(factors), compensationMode_(mode) {}

void TemperatureCompensationValues::SetTemperatures(const std::vector<double>& temperatures) {
  temperatures_ = temperatures;
  // Mode 2 counts as disabled, so a caller that wants compensation on must call
  // SetCompensationMode after this, not before.
  compensationMode_ = kModeAfterNewTemperatures;
}

bool TemperatureCompensationValues::IsCompensationEnabled() const {
  return compensationMode_ == kModeEnabled || compensationMode_ == kModeEnabledToo;
}

void TemperatureCompensationValues::SerializeCompensation(
    const ICalibrationConstantsFunctionalComputationQuadratic& terms, std::string& out) const {
  std::ostringstream os = classicOutput();
  os << compensationMode_ << ' ';
  // Zeros, as many as there are temperatures, fill a place that the reader skips; dropping them
  // would shift both lists that follow.
  SerializeVector(std::vector<double>(temperatures_.size(), 0.0), os);
  SerializeVector(temperatures_, os);
  SerializeVector(correctionFactors_, os);
  // The reader leaves these terms and the 0 or 1 flag unread: the coefficients come back from the
  // base text, and the flag follows from the mode.
  os << terms.GetConstantTerm() << ' ' << terms.GetLinearTerm() << ' ' << terms.GetQuadraticTerm() << ' '
     << (IsCompensationEnabled() ? 1 : 0) << ' ';
  out += os.str();
}

std::string TemperatureCompensationValues::DeserializeCompensation(const std::string& text) {
  std::istringstream is = classicInput(text);
  compensationMode_ = readValue<int>(is);
  std::vector<double> scratch;
  DeserializeVector(scratch, is);  // zeros in the place of an older list
  DeserializeVector(scratch, is);
  // Direct assignment keeps the mode just read; SetTemperatures would replace it with 2.
  temperatures_ = scratch;
  DeserializeVector(scratch, is);
  correctionFactors_ = scratch;
  return restOfLine(is);
}

// Mode 1 with temperatures 20 and 30 reads "compensation mode = 1, temperatures: (20, 30)" when
// beforeTemperatures is a comma and a space, as TOF1 passes it; TOF2 passes a space alone.
std::string TemperatureCompensationValues::CompensationText(const char* className,
                                                            const char* beforeTemperatures) const {
  std::ostringstream os = classicOutput();
  os << "\t" << className << "[ compensation mode = " << compensationMode_ << beforeTemperatures << "temperatures: (";
  writeList(os, temperatures_);
  os << "), correction factors: (";
  writeList(os, correctionFactors_);
  os << ")] " << std::endl;
  return os.str();
}

bool TemperatureCompensationValues::SameTemperatures(
    const ICalibrationConstantsFunctionalTemperatureCompensation& other) const {
  // Vector equality is exact in length, order and value, unlike the coefficients, which are
  // compared with a tolerance.
  return temperatures_ == other.GetTemperatures();
}

CalibrationConstantsFunctionalTOF1TemperatureCompensation::CalibrationConstantsFunctionalTOF1TemperatureCompensation(
    double c0, double c1, double c2, const std::vector<double>& temperatures, const std::vector<double>& factors,
    int mode)
    : TemperatureCompensationValues(temperatures, factors, mode),
      tof1_(std::make_shared<CalibrationConstantsFunctionalTOF1>(c0, c1, c2)) {}

// The coefficients sit behind a shared_ptr, so a defaulted copy would leave both objects on one
// TOF1 object, and a setter on either would change both.
CalibrationConstantsFunctionalTOF1TemperatureCompensation::CalibrationConstantsFunctionalTOF1TemperatureCompensation(
    const CalibrationConstantsFunctionalTOF1TemperatureCompensation& other)
    : TemperatureCompensationValues(other), tof1_(cloneAndCast(other.tof1_)) {}

std::unique_ptr<ICloneable> CalibrationConstantsFunctionalTOF1TemperatureCompensation::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalTOF1TemperatureCompensation>(*this);
}

// The correction factors take no part: only the TOF1 values, the mode and the temperatures.
bool CalibrationConstantsFunctionalTOF1TemperatureCompensation::Equals(
    std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  const auto* compensated = dynamic_cast<const ICalibrationConstantsFunctionalTemperatureCompensation*>(other.get());
  // Null and uncompensated constants end here. Compensated TOF2 constants get past this test but
  // fail in tof1_->Equals, which casts to the TOF1 interface.
  if (compensated == nullptr) return false;
  const int ownMode = GetCompensationMode();
  const int otherMode = compensated->GetCompensationMode();
  return tof1_->Equals(other) && ownMode == otherMode && SameTemperatures(*compensated);
}

int CalibrationConstantsFunctionalTOF1TemperatureCompensation::GetTransformatorStrategy() const {
  // Not forwarded to tof1_, which would report the uncompensated strategy.
  return TransformatorStrategy::TOFTemperatureCompensated;
}

std::string CalibrationConstantsFunctionalTOF1TemperatureCompensation::ToString() const {
  return tof1_->ToString() + CompensationText("CalibrationConstantsFunctionalTOF1TemperatureCompensation", ", ");
}

void CalibrationConstantsFunctionalTOF1TemperatureCompensation::Serialize(std::string& out) const {
  // The TOF1 interface has no Serialize, hence the cast across to the serialization interface; on
  // a reference it throws std::bad_cast if the held object does not implement it.
  dynamic_cast<const ICalibrationSerializationConstants&>(*tof1_).Serialize(out);
  SerializeCompensation(*tof1_, out);
}

std::string CalibrationConstantsFunctionalTOF1TemperatureCompensation::Deserialize(std::string text) {
  text = dynamic_cast<ICalibrationDeserializationConstants&>(*tof1_).Deserialize(std::move(text));
  return DeserializeCompensation(text);
}

CalibrationConstantsFunctionalTOF2TemperatureCompensation::CalibrationConstantsFunctionalTOF2TemperatureCompensation(
    double c0, double c1, double c2, double c3, double c4, const std::vector<double>& temperatures,
    const std::vector<double>& factors, int mode)
    : TemperatureCompensationValues(temperatures, factors, mode),
      CalibrationConstantsFunctionalTOF2(c0, c1, c2, c3, c4) {}

// The coefficients pass through the computation view once more, so c1 becomes 1e12 / (1e12 / c1).
CalibrationConstantsFunctionalTOF2TemperatureCompensation::CalibrationConstantsFunctionalTOF2TemperatureCompensation(
    const CalibrationConstantsFunctionalTOF2TemperatureCompensation& other)
    : TemperatureCompensationValues(other), CalibrationConstantsFunctionalTOF2(other) {
  // The base copy has already brought the calib mode, which none of these setters touches.
  SetConstantTerm(other.GetConstantTerm());
  SetLinearTerm(other.GetLinearTerm());
  SetQuadraticTerm(other.GetQuadraticTerm());
  SetCubicCoefficient(other.GetCubicCoefficient());
  SetMassShift(other.GetMassShift());
}

std::unique_ptr<ICloneable> CalibrationConstantsFunctionalTOF2TemperatureCompensation::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(*this);
}

bool CalibrationConstantsFunctionalTOF2TemperatureCompensation::Equals(
    std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  // The cast names the concrete class, so compensated TOF1 constants never match; here the
  // correction factors count too, and exactly.
  const auto* compensated = dynamic_cast<const CalibrationConstantsFunctionalTOF2TemperatureCompensation*>(other.get());
  if (compensated == nullptr) return false;
  return CalibrationConstantsFunctionalTOF2::Equals(other) &&
         GetCompensationMode() == compensated->GetCompensationMode() && SameTemperatures(*compensated) &&
         GetCorrectionFactors() == compensated->GetCorrectionFactors();
}

int CalibrationConstantsFunctionalTOF2TemperatureCompensation::GetTransformatorStrategy() const {
  return TransformatorStrategy::TOF2TemperatureCompensated;
}

std::string CalibrationConstantsFunctionalTOF2TemperatureCompensation::ToString() const {
  return CalibrationConstantsFunctionalTOF2::ToString() +
         CompensationText("CalibrationConstantsFunctionalTOF2TemperatureCompensation", " ");
}

void CalibrationConstantsFunctionalTOF2TemperatureCompensation::Serialize(std::string& out) const {
  // The qualified call picks the base version; an unqualified one would call this method again
  // without end.
  CalibrationConstantsFunctionalTOF2::Serialize(out);
  SerializeCompensation(*this, out);
}

std::string CalibrationConstantsFunctionalTOF2TemperatureCompensation::Deserialize(std::string text) {
  return DeserializeCompensation(CalibrationConstantsFunctionalTOF2::Deserialize(std::move(text)));
}

}  // namespace ovra::calibration::Constants
