/*
 * Implements the FTMS constants: two functional models that hold the coefficients, and a physical
 * grid that turns a raw index into a frequency as A0 + index * A1. The calibration mode decides
 * which functional model applies and how the grid is stepped. In text form a functional model
 * comes first and the grid second, and the functional reader looks ahead into the grid's text for
 * the modes it does not write itself. It returns that text unconsumed, so the grid can be read
 * from it next.
 */
#include "calibration-core/constants/ftms/ftms_constants.h"

#include <stdexcept>

#include "calibration-core/constants/constants_equality.h"
#include "calibration-core/constants/constants_text.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Constants {

namespace {

// The physical text that follows a functional FTMS text starts with size, calibration mode and raw
// mode; the functional constants take the two modes from there.
struct FtmsModes {
  int calibMode;
  int ftmsRawMode;
};

// Works on its own stream, so the caller's text stays whole. Values that are absent read as 0, so
// an empty text gives calibration mode 0 and raw mode 0.
FtmsModes readModesOfPhysicalText(const std::string& physicalText) {
  std::istringstream is = classicInput(physicalText);
  // The size is read only to move the stream on to the modes.
  readValue<int>(is);
  const int calibMode = readValue<int>(is);
  const int ftmsRawMode = readValue<int>(is);
  return {calibMode, ftmsRawMode};
}

// Shared by the constructor and SetCalibMode so that both accept the same set. Modes 0 and 4
// belong to the FTMS04 class, and mode 2 to neither functional class.
bool isFtms1356Mode(int mode) { return mode == 1 || mode == 3 || mode == 5 || mode == 6; }

// Modes 0, 1 and 3 put the last grid point on freq low; 4, 5 and 6 stop one step above it; mode 2
// uses the frequency itself as index.
enum class Grid { EndsOnFreqLow, StopsAboveFreqLow, Identity };

// The one place that maps a mode to its grid, so A0, A1 and the offset shift cannot disagree about
// it. The function argument only names the calling method in the error message.
Grid gridOf(int mode, const char* function) {
  switch (mode) {
    case 0:
    case 1:
    case 3:
      return Grid::EndsOnFreqLow;
    case 2:
      return Grid::Identity;
    case 4:
    case 5:
    case 6:
      return Grid::StopsAboveFreqLow;
    default:
      OVRA_THROW(std::invalid_argument(std::string("CalibrationConstantsPhysicalFTMS::") + function +
                                       "(): invalid calibration constants: icr mode unknown. Expected 0..6, but got " +
                                       std::to_string(mode)));
  }
}

}  // namespace

// Beta is stored negated and GetBeta negates it back: beta 5 is held as the constant term -5.
// LinearFunctionalConstants is a virtual base, so a class derived from this one must initialise it
// itself, or the terms start at 0 and 1.
CalibrationConstantsFunctionalFTMS04::CalibrationConstantsFunctionalFTMS04(double beta, double freqHigh, int calibMode,
                                                                           int ftmsRawMode)
    : LinearFunctionalConstants(-beta, freqHigh), ftmsRawMode_(ftmsRawMode), calibMode_(calibMode) {}

std::unique_ptr<ICloneable> CalibrationConstantsFunctionalFTMS04::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalFTMS04>(*this);
}

void CalibrationConstantsFunctionalFTMS04::SetCalibMode(const int& mode) {
  if (mode != 0 && mode != 4)
    OVRA_THROW(std::invalid_argument(
        "CalibrationConstantsFunctionalFTMS04::SetCalibMode: Invalid FTMS mode: 0 or 4 are possible"));
  calibMode_ = mode;
}

// A null pointer or another kind of constants fails the cast and compares unequal. The cast has to
// be dynamic, as static_cast cannot go down from a virtual base. Coefficients are compared with a
// relative tolerance, modes exactly.
bool CalibrationConstantsFunctionalFTMS04::Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  const auto* ftms = dynamic_cast<const ICalibrationConstantsFunctionalFTMS04*>(other.get());
  if (ftms == nullptr) return false;
  return equalWithinTolerance(GetBeta(), ftms->GetBeta()) && equalWithinTolerance(GetFreqHigh(), ftms->GetFreqHigh()) &&
         GetCalibMode() == ftms->GetCalibMode() && GetFtmsRawMode() == ftms->GetFtmsRawMode();
}

int CalibrationConstantsFunctionalFTMS04::GetTransformatorStrategy() const { return TransformatorStrategy::FTMS; }

std::string CalibrationConstantsFunctionalFTMS04::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsFunctionalFTMS04[ " << std::endl
     << "\t\tbeta = " << GetBeta() << ", freq high = " << GetFreqHigh() << ", calib mode = " << calibMode_
     << ", ftms raw mode = " << ftmsRawMode_ << std::endl
     << "\t] " << std::endl;
  return os.str();
}

// The places of alpha and of the quadratic flag are kept, as zeros, so both FTMS texts share one layout.
void CalibrationConstantsFunctionalFTMS04::Serialize(std::string& out) const {
  // Beta 2.5 and freq high 1000 give "0 2.5 1000 0 ". The closing blank separates this text from
  // the grid's text, which must be appended to the same string next.
  std::ostringstream os = serializationOutput();
  os << 0.0 << ' ' << GetBeta() << ' ' << GetFreqHigh() << ' ' << 0 << ' ';
  out += os.str();
}

std::string CalibrationConstantsFunctionalFTMS04::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  // Steps over the place of alpha; the int read further down does the same for the quadratic flag.
  readValue<double>(is);
  const double beta = readValue<double>(is);
  const double freqHigh = readValue<double>(is);
  readValue<int>(is);
  std::string rest = restOfLine(is);
  const FtmsModes modes = readModesOfPhysicalText(rest);
  SetBeta(beta);
  SetFreqHigh(freqHigh);
  // Throws unless the mode is 0 or 4, and by then beta and freq high are already replaced.
  SetCalibMode(modes.calibMode);
  SetFtmsRawMode(modes.ftmsRawMode);
  return rest;
}

// The base takes its terms in the order constant, linear, quadratic, hence beta, freqHigh, alpha.
CalibrationConstantsFunctionalFTMS1356::CalibrationConstantsFunctionalFTMS1356(double alpha, double beta,
                                                                               double freqHigh, int calibMode,
                                                                               int ftmsRawMode)
    : QuadraticFunctionalConstants(beta, freqHigh, alpha), ftmsRawMode_(ftmsRawMode), calibMode_(calibMode) {
  if (!isFtms1356Mode(calibMode))
    OVRA_THROW(std::invalid_argument(
        "CalibrationConstantsFunctionalFTMS1356 c'tor: Invalid FTMS Mode: 1, 3, 5 and 6 are valid"));
  // Only modes 3 and 6 start with the flag set. The qualified call picks the base's non-virtual
  // setter.
  QuadraticFunctionalConstants::SetQuadraticFlag(calibMode == 3 || calibMode == 6);
}

// The copy constructor takes over flag and mode as they stand, so a flag changed after
// construction survives cloning.
std::unique_ptr<ICloneable> CalibrationConstantsFunctionalFTMS1356::Clone() const {
  return std::make_unique<CalibrationConstantsFunctionalFTMS1356>(*this);
}

void CalibrationConstantsFunctionalFTMS1356::SetCalibMode(const int& mode) {
  if (!isFtms1356Mode(mode))
    OVRA_THROW(std::invalid_argument(
        "CalibrationConstantsFunctionalFTMS1356::SetCalibMode: Invalid FTMS Mode: 1, 3, 5 and 6 are valid"));
  calibMode_ = mode;
}

// The flag is compared as well as the mode, because SetQuadraticFlag and SetCalibMode change them
// independently.
bool CalibrationConstantsFunctionalFTMS1356::Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const {
  const auto* ftms = dynamic_cast<const ICalibrationConstantsFunctionalFTMS1356*>(other.get());
  if (ftms == nullptr) return false;
  return equalWithinTolerance(GetAlpha(), ftms->GetAlpha()) && equalWithinTolerance(GetBeta(), ftms->GetBeta()) &&
         equalWithinTolerance(GetFreqHigh(), ftms->GetFreqHigh()) && GetFtmsRawMode() == ftms->GetFtmsRawMode() &&
         GetCalibMode() == ftms->GetCalibMode() && IsQuadraticFlagSet() == ftms->IsQuadraticFlagSet();
}

int CalibrationConstantsFunctionalFTMS1356::GetTransformatorStrategy() const { return TransformatorStrategy::FTMS; }

std::string CalibrationConstantsFunctionalFTMS1356::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsFunctionalFTMS1356[ " << std::endl
     << "\t\talpha = " << GetAlpha() << ", beta = " << GetBeta() << ", freq high = " << GetFreqHigh()
     << ", calib mode = " << calibMode_ << ", ftms raw mode = " << ftmsRawMode_ << "\t] " << std::endl;
  return os.str();
}

void CalibrationConstantsFunctionalFTMS1356::Serialize(std::string& out) const {
  std::ostringstream os = classicOutput();
  os << GetAlpha() << ' ' << GetBeta() << ' ' << GetFreqHigh() << ' ' << (IsQuadraticFlagSet() ? 1 : 0) << ' ';
  out += os.str();
}

std::string CalibrationConstantsFunctionalFTMS1356::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  const double alpha = readValue<double>(is);
  const double beta = readValue<double>(is);
  const double freqHigh = readValue<double>(is);
  const int flag = readValue<int>(is);
  std::string rest = restOfLine(is);
  const FtmsModes modes = readModesOfPhysicalText(rest);
  SetAlpha(alpha);
  SetBeta(beta);
  SetFreqHigh(freqHigh);
  // The flag comes from the text, not from the mode, and any number but 1 clears it. SetCalibMode
  // below leaves it alone, but throws if no grid text follows, since the mode then reads as 0.
  SetQuadraticFlag(flag == 1);
  SetCalibMode(modes.calibMode);
  SetFtmsRawMode(modes.ftmsRawMode);
  return rest;
}

CalibrationConstantsPhysicalFTMS::CalibrationConstantsPhysicalFTMS(double freqLow, double freqWidth, int size)
    : freqLow_(freqLow), freqWidth_(freqWidth), size_(size) {}

std::unique_ptr<ICloneable> CalibrationConstantsPhysicalFTMS::Clone() const {
  return std::make_unique<CalibrationConstantsPhysicalFTMS>(*this);
}

// Compares the stored low frequency even in raw mode 1, where the map ignores it; two grids with
// the same A0 and A1 can therefore be unequal.
bool CalibrationConstantsPhysicalFTMS::Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const {
  const auto* ftms = dynamic_cast<const ICalibrationConstantsPhysicalFTMS*>(other.get());
  if (ftms == nullptr) return false;
  return equalWithinTolerance(freqLow_, ftms->GetFreqLow()) && equalWithinTolerance(freqWidth_, ftms->GetFreqWidth()) &&
         size_ == ftms->GetSize() && calibMode_ == ftms->GetCalibMode() && ftmsRawMode_ == ftms->GetFtmsRawMode();
}

// Written so that a NaN on either side gives `first`.
void CalibrationConstantsPhysicalFTMS::AdaptRawIndexTransform(double first, double second) {
  // Width and size stay as they are, so outside raw mode 1 and the identity mode the whole grid
  // moves with the low frequency.
  freqLow_ = second < first ? second : first;
}

double CalibrationConstantsPhysicalFTMS::gridBase() const { return ftmsRawMode_ == 1 ? 0.0 : freqLow_; }

// The frequency at index 0. With freq low 100 and width 900 it is 1000, or 900 in raw mode 1.
double CalibrationConstantsPhysicalFTMS::GetA0() const {
  if (gridOf(calibMode_, "GetA0") == Grid::Identity) return 0;
  return freqWidth_ + gridBase();
}

double CalibrationConstantsPhysicalFTMS::GetA1() const {
  switch (gridOf(calibMode_, "GetA1")) {
    case Grid::Identity:
      return 1;
    case Grid::EndsOnFreqLow:
      // The last index is size - 1, so size must exceed 1. With freq low 100, width 900 and size
      // 10 the step is -100 and index 9 lands on 100.
      return -freqWidth_ / (static_cast<double>(size_) - 1);
    case Grid::StopsAboveFreqLow:
      break;
  }
  // Dividing by the full size makes the step -90 for the same numbers, so index 9 lies at 190, one
  // step above freq low.
  return -freqWidth_ / static_cast<double>(size_);
}

// Every mode but the identity keeps each raw value: the new A0 is the old A0 + offset * A1.
void CalibrationConstantsPhysicalFTMS::AssimilateIndexOffset(double indexOffset) {
  const double n = static_cast<double>(size_);
  switch (gridOf(calibMode_, "AssimilateIndexOffset")) {
    case Grid::Identity:
      freqLow_ = gridBase();
      return;
    case Grid::EndsOnFreqLow:
      // With freq low 100, width 900, size 10 and offset 2, freq low becomes -100 and A0 falls
      // from 1000 to 800, the frequency index 2 had before.
      freqLow_ = gridBase() - indexOffset * freqWidth_ / (n - 1);
      break;
    case Grid::StopsAboveFreqLow:
      freqLow_ = gridBase() - indexOffset * freqWidth_ / n;
      break;
  }
  // The base now sits in the low frequency itself; leaving raw mode 1 on would make the map ignore
  // it and lose the shift.
  ftmsRawMode_ = 0;
}

// Prints A0 and A1 too, so it throws for a mode outside 0..6.
std::string CalibrationConstantsPhysicalFTMS::ToString() const {
  std::ostringstream os = classicOutput();
  os << "\tCalibrationConstantsPhysicalFTMS[ " << std::endl
     << "\t\tfreq low = " << freqLow_ << ", freq width = " << freqWidth_ << ", size = " << size_ << std::endl
     << "\t\tcalib mode = " << calibMode_ << ", ftms raw mode = " << ftmsRawMode_ << std::endl
     << "\t\ta0 = " << GetA0() << ", a1 = " << GetA1() << std::endl
     << "\t] " << std::endl;
  return os.str();
}

void CalibrationConstantsPhysicalFTMS::Serialize(std::string& out) const {
  std::ostringstream os = serializationOutput();
  // Size and the two modes must stay in front, since the functional readers pick the modes from
  // these places.
  os << size_ << ' ' << calibMode_ << ' ' << ftmsRawMode_ << ' ' << freqLow_ << ' ' << freqWidth_ << ' ';
  out += os.str();
}

std::string CalibrationConstantsPhysicalFTMS::Deserialize(std::string text) {
  std::istringstream is = classicInput(text);
  // One read per statement keeps the order of the fields fixed. The mode is stored unchecked, and
  // an unknown one throws only when the grid is used.
  SetSize(readValue<int>(is));
  SetCalibMode(readValue<int>(is));
  SetFtmsRawMode(readValue<int>(is));
  SetFreqLow(readValue<double>(is));
  SetFreqWidth(readValue<double>(is));
  return restOfLine(is);
}

}  // namespace ovra::calibration::Constants
