/*
 * Implements the two halves of a TOF calibration: three coefficients that relate flight time to
 * mass, and the sampling grid that relates index to flight time. The coefficient class stores c1
 * and converts it when the linear term is asked for. The grid class can move its time delay,
 * either by whole steps to meet a new start or by an index offset, while its time base stays
 * fixed. Both write their values with a trailing space and read them in the same order.
 */
#include "calibration-core/constants/tof_constants.h"

#include "calibration-core/constants/constants_equality.h"
#include "calibration-core/constants/constants_text.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/utilities/i_calibration_tof_utilities.h"
#include "foundation/numeric/double_to_int.h"

namespace ovra::calibration::Constants {

namespace {

// Flight times are compared on the sampling grid with this slack.
constexpr double kGridTolerance = 1e-8;

}  // namespace

CalibrationConstantsFunctionalTOF1::CalibrationConstantsFunctionalTOF1(double c0, double c1, double c2)
    : c0_(c0), c1_(c1), c2_(c2) {}

std::unique_ptr<ICloneable> CalibrationConstantsFunctionalTOF1::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalTOF1>(*this);
}

// The cast is to the interface, so any TOF1 implementation can match, compensated ones included;
// null gives false.
bool CalibrationConstantsFunctionalTOF1::Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  const auto* tof1 = dynamic_cast<const ICalibrationConstantsFunctionalTOF1*>(other.get());
  if (tof1 == nullptr) return false;
  return equalWithinTolerance(GetC0(), tof1->GetC0()) && equalWithinTolerance(GetC1(), tof1->GetC1()) &&
         equalWithinTolerance(GetC2(), tof1->GetC2()) && GetCalibMode() == tof1->GetCalibMode();
}

int CalibrationConstantsFunctionalTOF1::GetTransformatorStrategy() const { return TransformatorStrategy::TOF; }

std::string CalibrationConstantsFunctionalTOF1::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsFunctionalTOF1[ c0 = " << c0_ << ", c1 = " << c1_ << ", c2 = " << c2_
     << ", calibMode = " << calibMode_ << " (corresponding to a1 = " << GetLinearTerm() << ")] " << std::endl;
  return os.str();
}

double CalibrationConstantsFunctionalTOF1::GetLinearTerm() const {
  return makeCalibrationTOFUtilities()->ConvertC1ToA1(GetC1());
}

// Stores the converted c1 and nothing else, so a later GetLinearTerm converts back and may differ
// by rounding.
void CalibrationConstantsFunctionalTOF1::SetLinearTerm(const double& value) {
  SetC1(makeCalibrationTOFUtilities()->ConvertA1ToC1(value));
}

double CalibrationConstantsFunctionalTOF1::GetSquaredLinearTerm() const { return 1e12 / (c1_ * c1_); }

void CalibrationConstantsFunctionalTOF1::Serialize(std::string& out) const {
  std::ostringstream os = serializationOutput();
  os << c0_ << ' ' << c1_ << ' ' << c2_ << ' ' << calibMode_ << ' ';
  out += os.str();
}

std::string CalibrationConstantsFunctionalTOF1::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  SetC0(readValue<double>(is));
  SetC1(readValue<double>(is));
  SetC2(readValue<double>(is));
  // The mode goes through a double, so 2.0 in the text gives 2.
  calibMode_ = numeric::truncateToInteger<int>(readValue<double>(is));
  return restOfLine(is);
}

CalibrationConstantsPhysicalTOF::CalibrationConstantsPhysicalTOF(double timeDelay, double timeBase)
    : timeDelay_(timeDelay), timeBase_(timeBase) {}

std::unique_ptr<ICloneable> CalibrationConstantsPhysicalTOF::Clone() const {
  return std::make_unique<CalibrationConstantsPhysicalTOF>(*this);
}

bool CalibrationConstantsPhysicalTOF::Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const {
  const auto* tof = dynamic_cast<const ICalibrationConstantsPhysicalTOF*>(other.get());
  if (tof == nullptr) return false;
  return equalWithinTolerance(timeDelay_, tof->GetTimeDelay()) && equalWithinTolerance(timeBase_, tof->GetTimeBase());
}

// Moves the time delay to the grid point at or just below `first`; the grid spacing stays.
void CalibrationConstantsPhysicalTOF::AdaptRawIndexTransform(double first, double /*second*/) {
  // Steps that do not fit an int saturate; a zero or non-finite base leaves a non-finite delay, as
  // the arithmetic gives it.
  const int steps = numeric::truncateToInteger<int>((first - timeDelay_) / timeBase_);
  // With delay 100 and base 2, first = 105 gives 2.5, cut to 2 steps, and the point 104, which
  // both checks below leave alone.
  double snapped = steps * timeBase_ + timeDelay_;
  if (first - kGridTolerance > snapped + timeBase_) snapped = snapped + timeBase_;
  // Truncation goes toward zero, so a start before the delay lands one step too high: first = 95
  // gives -2.5, cut to -2, and 96, which this lowers to 94. The slack keeps a point that rounding
  // put a hair above first from losing a whole step.
  if (snapped > first + kGridTolerance) snapped = snapped - timeBase_;
  timeDelay_ = snapped;
}

void CalibrationConstantsPhysicalTOF::AssimilateIndexOffset(double indexOffset) {
  // With delay 100, base 2 and offset 0.5 the delay becomes 101, so index 3 gives 107, as 3.5 did
  // before. The caller must then drop the offset, or it would count twice.
  timeDelay_ = indexOffset * timeBase_ + timeDelay_;
}

std::string CalibrationConstantsPhysicalTOF::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsPhysicalTOF[ time delay = " << timeDelay_ << ", time base = " << timeBase_ << "] "
     << std::endl;
  return os.str();
}

void CalibrationConstantsPhysicalTOF::Serialize(std::string& out) const {
  std::ostringstream os = serializationOutput();
  os << timeDelay_ << ' ' << timeBase_ << ' ';
  out += os.str();
}

std::string CalibrationConstantsPhysicalTOF::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  // Delay before base, as Serialize writes them; both are plain numbers, so a swapped order would
  // go unnoticed.
  SetTimeDelay(readValue<double>(is));
  SetTimeBase(readValue<double>(is));
  return restOfLine(is);
}

}  // namespace ovra::calibration::Constants
