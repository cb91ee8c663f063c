#include "calibration-core/constants/vantrel_constants.h"

#include "calibration-core/constants/constants_equality.h"
#include "calibration-core/constants/constants_text.h"
#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration::Constants {

CalibrationConstantsFunctionalVantrel::CalibrationConstantsFunctionalVantrel(double c0, double c1, double c2)
    : QuadraticFunctionalConstants(c0, c1, c2) {}

std::unique_ptr<ICloneable> CalibrationConstantsFunctionalVantrel::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalVantrel>(*this);
}

bool CalibrationConstantsFunctionalVantrel::Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  const auto* vantrel = dynamic_cast<const ICalibrationConstantsFunctionalVantrel*>(other.get());
  if (vantrel == nullptr) return false;
  return GetC0() == vantrel->GetC0() && GetC1() == vantrel->GetC1() && GetC2() == vantrel->GetC2() &&
         GetCalibMode() == vantrel->GetCalibMode();
}

int CalibrationConstantsFunctionalVantrel::GetTransformatorStrategy() const { return TransformatorStrategy::IonTrap; }

std::string CalibrationConstantsFunctionalVantrel::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsFunctionalVantrel[ c0 = " << GetC0() << ", c1 = " << GetC1() << ", c2 = " << GetC2()
     << ", calibMode = " << calibMode_ << "] " << std::endl;
  return os.str();
}

void CalibrationConstantsFunctionalVantrel::Serialize(std::string& out) const {
  std::ostringstream os = serializationOutput();
  os << GetC0() << ' ' << GetC1() << ' ' << GetC2() << ' ';
  out += os.str();
}

std::string CalibrationConstantsFunctionalVantrel::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  SetConstantTerm(readValue<double>(is));
  SetLinearTerm(readValue<double>(is));
  SetQuadraticTerm(readValue<double>(is));
  return restOfLine(is);
}

CalibrationConstantsPhysicalVantrel::CalibrationConstantsPhysicalVantrel(double beginRawMass,
                                                                         double measurementsPerRawMass)
    : beginRawMass_(beginRawMass), measurementsPerRawMass_(measurementsPerRawMass) {}

std::unique_ptr<ICloneable> CalibrationConstantsPhysicalVantrel::Clone() const {
  return std::make_unique<CalibrationConstantsPhysicalVantrel>(*this);
}

bool CalibrationConstantsPhysicalVantrel::Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const {
  const auto* vantrel = dynamic_cast<const ICalibrationConstantsPhysicalVantrel*>(other.get());
  if (vantrel == nullptr) return false;
  return equalWithinTolerance(measurementsPerRawMass_, vantrel->GetMeasurementsPerRawMass()) &&
         equalWithinTolerance(beginRawMass_, vantrel->GetBeginRawMass());
}

// In exact arithmetic the first step alone puts `first` at index 0; the two corrections only act
// where rounding moved the candidate off by a step.
void CalibrationConstantsPhysicalVantrel::AdaptRawIndexTransform(double first, double /*second*/) {
  const double n = measurementsPerRawMass_;
  double candidate = beginRawMass_ + (n * first - beginRawMass_);
  if (first > (candidate + 1) / n) candidate = candidate + 1;
  if (candidate / n > first) candidate = candidate - 1;
  beginRawMass_ = candidate;
}

std::string CalibrationConstantsPhysicalVantrel::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsPhysicalVantrel[ measurements per raw mass = " << measurementsPerRawMass_
     << ", begin raw mass = " << beginRawMass_ << "] " << std::endl;
  return os.str();
}

void CalibrationConstantsPhysicalVantrel::Serialize(std::string& out) const {
  std::ostringstream os = serializationOutput();
  os << beginRawMass_ << ' ' << measurementsPerRawMass_ << ' ';
  out += os.str();
}

std::string CalibrationConstantsPhysicalVantrel::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  SetBeginRawMass(readValue<double>(is));
  SetMeasurementsPerRawMass(readValue<double>(is));
  return restOfLine(is);
}

}  // namespace ovra::calibration::Constants
