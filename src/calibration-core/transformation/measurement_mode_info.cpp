/*
 * Holds four one-byte settings of a measurement and turns them into text. Constructor arguments
 * are cut to a byte, and the value 255 then marks a setting as unknown in the validity test and in
 * the names printed by describe.
 */
#include "calibration-core/transformation/measurement_mode_info.h"

#include <array>
#include <string_view>

namespace ovra::calibration::Transformation {
namespace {

constexpr std::uint8_t kLowByte = 0xFF;

// An argument of -1 becomes 255 and so means unknown, while 256 wraps to 0.
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & kLowByte); }

// The name of a known value, "?" for unknown, and "? (n)" for anything else.
template <std::size_t N>
std::string describe(std::uint8_t value, std::uint8_t first, const std::array<std::string_view, N>& names) {
  // Testing the lower limit first keeps the array position from going negative. Acquisition modes
  // start at 1, so 2 gives names[1], "TOF reflector", and 0 gives "? (0)".
  if (value >= first && value - first < static_cast<int>(N)) return std::string(names[value - first]);
  if (value == MeasurementModeInfo::kUnknown) return "?";
  return "? (" + std::to_string(value) + ")";
}

constexpr std::array<std::string_view, 2> kPolarities = {"+", "-"};
constexpr std::array<std::string_view, 2> kAcquisitionModes = {"TOF linear", "TOF reflector"};
constexpr std::array<std::string_view, 4> kScanModes = {"MS", "MS-HiRes", "MSMS", "MSMS-HiRes"};

}  // namespace

MeasurementModeInfo::MeasurementModeInfo(int acquisitionMode, int polarity, int scanMode, int msmsLevel)
    : polarity_(lowByte(polarity)),
      acquisitionMode_(lowByte(acquisitionMode)),
      scanMode_(lowByte(scanMode)),
      msmsLevel_(lowByte(msmsLevel)) {}

std::unique_ptr<ICloneable> MeasurementModeInfo::Clone() const { return std::make_unique<MeasurementModeInfo>(*this); }

// Rejects just the unknown mark; a value without a name, such as a polarity of 7, still counts as
// valid.
bool MeasurementModeInfo::IsValid() const {
  return polarity_ != kUnknown && acquisitionMode_ != kUnknown && scanMode_ != kUnknown && msmsLevel_ != kUnknown;
}

// Unknown equals unknown, so two wholly unknown settings match.
bool MeasurementModeInfo::Equals(const IMeasurementModeInfo& other) const {
  return polarity_ == other.GetPolarity() && acquisitionMode_ == other.GetAcquisitionMode() &&
         scanMode_ == other.GetScanMode() && msmsLevel_ == other.GetMSMSLevel();
}

// The level has no names and is printed as a number, so an unknown level appears as 255.
std::string MeasurementModeInfo::ToString() const {
  return "\tMeasurementModeInfo[ Polarity = " + describe(polarity_, 0, kPolarities) +
         ", AcquisitionMode = " + describe(acquisitionMode_, 1, kAcquisitionModes) +
         ", ScanMode = " + describe(scanMode_, 0, kScanModes) + ", MSMSLevel = " + std::to_string(msmsLevel_) + "] \n";
}

}  // namespace ovra::calibration::Transformation
