/*
 * Turns a TOF calibration into a fixed-layout binary block and appends it to a byte vector.
 * writeTofCalibBlob and writeTof2CalibBlob each choose among the four layouts of their family by
 * two facts: whether there is mode information and whether the functional constants are
 * temperature compensated. appendMapped then creates the block, lets the matching MapVYX2JOQ
 * overload fill it and appends it, so a mapping that throws adds no bytes. The overloads reach the
 * constants through dynamic casts to the interfaces they need and turn a failed cast into an
 * exception.
 */
#include "calibration-core/serialization/tof_calib_blobs.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"

namespace ovra::calibration {

namespace {

constexpr std::int32_t kFlagEnabled = 1;
constexpr std::int32_t kFlagDisabled = 0;
// Stored as an int32, so this is the positive number 255 and not the bit pattern of -1.
constexpr std::int32_t kFlagUnknown = 255;
constexpr int kModeDisabled = 2;

const lifetime::Immortal<std::string> kFunction("ovra::calibration::VYXConversionUtil::MapVYX2JOQ");

// The messages below use runs of 61 to 66 blanks, so the widths are part of their exact text.
std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Being noreturn, it ends the caller's path: the code after a failed check may dereference the
// pointer without an else branch.
[[noreturn]] void fail(const std::string& message) { OVRA_THROW(std::invalid_argument(message)); }

// The folding loses information: modes 1 and 3 both become 1 and cannot be told apart in the
// block. Tof2TempCorrCalibrationBlock bypasses this function and stores the mode itself.
std::int32_t compensationFlag(int mode) {
  if (mode == 1 || mode == 3) return kFlagEnabled;
  if (mode == kModeDisabled) return kFlagDisabled;
  return kFlagUnknown;
}

// A list longer than its 16-bit count can say would make a block that contradicts itself.
std::int16_t listCount(const std::vector<double>& values) {
  // The size is tested before the cast because narrowing would hide the excess: 32767 values pass,
  // while 32768 would turn into a negative count.
  if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    fail("A legacy calibration block holds at most 32767 values in a list, got " + std::to_string(values.size()) + ".");
  return static_cast<std::int16_t>(values.size());
}

// The offsets step by one, which leaves one byte for each value, in the order polarity,
// acquisition mode, MSMS level, scan mode.
void putModeBytes(LegacyBlock& block, std::size_t offset, const IMeasurementModeInfo& info) {
  block.put(offset, info.GetPolarity());
  block.put(offset + 1, info.GetAcquisitionMode());
  block.put(offset + 2, info.GetMSMSLevel());
  block.put(offset + 3, info.GetScanMode());
}

// Five values at steps of eight fill bytes 0 to 39. The compensated TOF layouts put their own
// fields from byte 40 on, so these offsets are common to the whole family.
void putTofValues(LegacyBlock& block, const ICalibrationConstantsPhysicalTOF& physical,
                  const ICalibrationConstantsFunctionalTOF1& functional) {
  block.put(0, physical.GetTimeDelay());
  block.put(8, physical.GetTimeBase());
  block.put(16, functional.GetC0());
  block.put(24, functional.GetC1());
  block.put(32, functional.GetC2());
}

// Seven values at steps of eight fill bytes 0 to 55; the compensated TOF2 layouts continue at byte
// 56.
void putTof2Values(LegacyBlock& block, const ICalibrationConstantsPhysicalTOF& physical,
                   const ICalibrationConstantsFunctionalTOF2& functional) {
  block.put(0, physical.GetTimeDelay());
  block.put(8, physical.GetTimeBase());
  block.put(16, functional.GetC0());
  block.put(24, functional.GetC1());
  block.put(32, functional.GetC2());
  block.put(40, functional.GetC3());
  block.put(48, functional.GetMassShift());
}

// A null pointer and an object of another type both give null, so one test by the caller covers
// missing and unsuitable constants. The result shares ownership with the argument.
template <class T, class U>
std::shared_ptr<T> as(const std::shared_ptr<U>& object) {
  return std::dynamic_pointer_cast<T>(object);
}

// Does not clear the block; the overloads do that before they call it. Both casts are checked
// before the first value is put, so a failure here writes nothing.
void mapTofBlock(LegacyBlock& block, const ICalibrationTransformator& t) {
  const auto physical = as<ICalibrationConstantsPhysicalTOF>(t.GetPhysicalConstants());
  if (!physical)
    fail(*kFunction + ": transformer-GetPhysicalConstants() is not of type ICalibrationConstantsPhysicalTOF.");
  const auto functional = as<ICalibrationConstantsFunctionalTOF1>(t.GetFunctionalConstants());
  if (!functional)
    fail(*kFunction + ": transformer.GetFunctionalConstants() is not of type ICalibrationConstantsFunctionalTOF1Ptr.");
  putTofValues(block, *physical, *functional);
}

// Guarantees that front() is defined on the result. The second argument completes the message, as
// in "no temperatures".
std::vector<double> nonEmpty(std::vector<double> values, const char* what) {
  if (values.empty()) fail(std::string("Invalid reference calibrator: no ") + what);
  return values;
}

// Built from kFunction and therefore defined after it: namespace-scope objects of one source file
// are initialised in the order of their definitions.
const lifetime::Immortal<std::string> kTof2Frame(
    *kFunction + "(TOF2CalibrationBlock& constantsJOQ, ICalibrationTransformatorConstPtr transformer): ");

// The counterpart of mapTofBlock with the same duty for the caller to clear first. It serves the
// plain and the compensated reference block; the other two TOF2 overloads make the casts
// themselves to give their own messages.
void mapTof2Block(LegacyBlock& block, const ICalibrationTransformator& t) {
  const auto physical = as<ICalibrationConstantsPhysicalTOF>(t.GetPhysicalConstants());
  if (!physical)
    fail(*kTof2Frame + "transformer.GetPhysicalConstants() is not of type ICalibrationConstantsPhysicalTOF");
  const auto functional = as<ICalibrationConstantsFunctionalTOF2>(t.GetFunctionalConstants());
  if (!functional)
    fail(*kTof2Frame + "transformer.GetFunctionalConstants() is not of type ICalibrationConstantsFunctionalTOF2");
  putTof2Values(block, *physical, *functional);
}

// Tests the type of the constants, not their mode: constants whose compensation mode is 2 still
// select a compensated layout. Missing functional constants count as not compensated.
bool isCompensated(const ICalibrationTransformator& t) {
  return static_cast<bool>(as<ICalibrationConstantsFunctionalTemperatureCompensation>(t.GetFunctionalConstants()));
}

}  // namespace

void VYXConversionUtil::MapVYX2JOQ(_TOF_CAL_PARAM& block, const ICalibrationTransformator& t) {
  // Clearing comes before the checks, so a throw costs the caller the former content of the block.
  block = {};
  mapTofBlock(block, t);
}

void VYXConversionUtil::MapVYX2JOQ(TOFCalibrationRefBlock& block, const ICalibrationTransformator& t) {
  const std::string frame =
      *kFunction + "(" + blanks(62) +
      "TOFCalibrationRefBlock& constantsJOQ, ICalibrationTransformatorConstPtr transformer ):" + blanks(62);
  block = {};
  // The mode information is tested first, so a transformator that lacks both it and the constants
  // is reported for the mode information.
  const auto info = t.GetMeasurementModeInfo();
  if (!info) fail(frame + "additional parameter interface missing");
  const auto physical = as<ICalibrationConstantsPhysicalTOF>(t.GetPhysicalConstants());
  if (!physical) fail(frame + "transformer.GetPhysicalConstants(): not a TOF calibrator");
  const auto functional = as<ICalibrationConstantsFunctionalTOF1>(t.GetFunctionalConstants());
  if (!functional) fail(frame + "transformer.GetFunctionalConstants(): not a TOF calibrator");
  putTofValues(block, *physical, *functional);
  putModeBytes(block, TOFCalibrationRefBlock::kModeOffset, *info);
}

void VYXConversionUtil::MapVYX2JOQ(_TOF_CAL_PARAM_CORR& block, const ICalibrationTransformator& t) {
  block = {};
  // The same functional constants are cast twice, here to the compensation interface and in
  // mapTofBlock to the TOF1 interface; the object has to implement both.
  const auto compensated = as<ICalibrationConstantsFunctionalTemperatureCompensation>(t.GetFunctionalConstants());
  if (!compensated)
    fail(*kFunction + "(" + blanks(61) +
         "TOFCORRCalibrationBlock& constantsJOQ, ICalibrationTransformatorConstPtr transformer )" + blanks(61) +
         "transformer.GetFunctionalConstants() is not of type ICalibrationConstantsFunctionalTemperatureCompensation" +
         blanks(61) + "(not a temperature compensated transformator)");
  mapTofBlock(block, t);
  const std::vector<double> temperatures = compensated->GetTemperatures();
  // An empty list is accepted and leaves these bytes as cleared, whereas the reference layout
  // throws. The value starts at 44, right behind the four-byte flag at 40, and ends at 52, the
  // size of the block: the layout has no alignment padding.
  if (!temperatures.empty()) block.put(44, temperatures.front());
  block.put(40, compensationFlag(compensated->GetCompensationMode()));
}

void VYXConversionUtil::MapVYX2JOQ(_TOF_CAL_PARAM_TEMP_REF& block, const ICalibrationTransformator& t) {
  const std::string frame = *kFunction + "(";
  const std::string signature =
      "TOFCORRCalibrationRefBlock& constantsJOQ, ICalibrationTransformatorConstPtr transformer):";
  block = {};
  const auto info = t.GetMeasurementModeInfo();
  if (!info) fail(frame + blanks(63) + signature + blanks(63) + "additional parameter interface missing");
  const auto compensated = as<ICalibrationConstantsFunctionalTemperatureCompensation>(t.GetFunctionalConstants());
  if (!compensated) fail(frame + blanks(62) + signature + blanks(62) + "not a temperature compensated transformator");
  mapTofBlock(block, t);
  // An empty list throws after the TOF values are already in the block, so the caller's block is
  // then partly filled. appendMapped is not affected, since it drops its local block.
  const std::vector<double> temperatures = nonEmpty(compensated->GetTemperatures(), "temperatures");
  const std::vector<double> factors = nonEmpty(compensated->GetCorrectionFactors(), "correction factors");
  block.put(40, compensationFlag(compensated->GetCompensationMode()));
  putModeBytes(block, 44, *info);
  // This layout has room for one temperature at 48 and one factor at 56, which ends it at 64;
  // further list entries are not stored.
  block.put(48, temperatures.front());
  block.put(56, factors.front());
}

void VYXConversionUtil::MapVYX2JOQ(_TOF2_CAL_PARAM& block, const ICalibrationTransformator& t) {
  block = {};
  mapTof2Block(block, t);
}

void VYXConversionUtil::MapVYX2JOQ(TOF2CalibrationRefBlock& block, const ICalibrationTransformator& t) {
  const std::string frame =
      "VYXConversionUtil::MapVYX2JOQ(TOF2CalibrationRefBlock& constantsJOQ, ICalibrationTransformatorConstPtr "
      "transformer): ";
  block = {};
  const auto info = t.GetMeasurementModeInfo();
  if (!info) fail(frame + "reference measurement mode info missing");
  const auto physical = as<ICalibrationConstantsPhysicalTOF>(t.GetPhysicalConstants());
  if (!physical)
    fail(frame + "not a TOF calibrator (dynamic cast of physConsts to ICalibrationConstantsPhysicalTOF failed).");
  const auto functional = as<ICalibrationConstantsFunctionalTOF2>(t.GetFunctionalConstants());
  if (!functional)
    fail(frame + "not a TOF2 calibrator (dynamic cast of funcConsts to ICalibrationConstantsFunctionalTOF2 failed).");
  // Reached with the mode information and both casts verified, so the block receives all its
  // values or none.
  putTof2Values(block, *physical, *functional);
  putModeBytes(block, TOF2CalibrationRefBlock::kModeOffset, *info);
}

void VYXConversionUtil::MapVYX2JOQ(Tof2TempCorrCalibrationBlock& block, const ICalibrationTransformator& t) {
  block = {};
  const auto physical = as<ICalibrationConstantsPhysicalTOF>(t.GetPhysicalConstants());
  if (!physical)
    fail(*kFunction + "(Tof2TempCorrCalibrationBlock& constantsJOQ, ICalibrationTransformatorConstPtr transformer)" +
         blanks(61) + "transformer.GetPhysicalConstants() is not of type ICalibrationConstantsPhysicalTOF" +
         blanks(61) + "(not a TOF transformer)");
  const auto functional = as<ICalibrationConstantsFunctionalTOF2>(t.GetFunctionalConstants());
  if (!functional)
    fail(*kTof2Frame + "transformer.GetFunctionalConstants() is not of type ICalibrationConstantsFunctionalTOF2");
  const auto compensated = as<ICalibrationConstantsFunctionalTemperatureCompensation>(t.GetFunctionalConstants());
  if (!compensated)
    fail(*kFunction + "(" + blanks(65) +
         "Tof2TempCorrCalibrationBlock& constantsJOQ, ICalibrationTransformatorConstPtr transformer)" + blanks(65) +
         "transformer.GetFunctionalConstants() is not of type "
         "ICalibrationConstantsFunctionalTemperatureCompensationPtr" +
         blanks(66) + "(not a temperature compensated transformator)");
  const std::vector<double> temperatures = compensated->GetTemperatures();
  // Counted before any value is put, so a list that is too long fails while the block is still
  // clear.
  const std::int16_t count = listCount(temperatures);
  putTof2Values(block, *physical, *functional);
  // The mode goes in unfolded, unlike the flag in the reference layout.
  block.put(56, static_cast<std::int32_t>(compensated->GetCompensationMode()));
  // The temperatures begin right behind the fixed part. Three of them give offset 68, count 3 and
  // 68 + 24 = 92 bytes in all. The correction factors have no place in this layout.
  block.put(60, static_cast<std::int32_t>(count == 0 ? 0 : Tof2TempCorrCalibrationBlock::kSize));
  block.put(64, count);
  block.appendDoubles(temperatures);
}

void VYXConversionUtil::MapVYX2JOQ(Tof2TempCorrCalibrationRefBlock& block, const ICalibrationTransformator& t) {
  const std::string frame =
      "VYXConversionUtil::MapVYX2JOQ(Tof2TempCorrCalibrationRefBlock& constantsJOQ, "
      "ICalibrationTransformatorConstPtr transformer): ";
  constexpr std::size_t kHeaderSize = Tof2TempCorrCalibrationRefBlock::kSize;
  block = {};
  const auto info = t.GetMeasurementModeInfo();
  if (!info) fail(frame + "reference measurement mode info missing");
  const auto compensated = as<ICalibrationConstantsFunctionalTemperatureCompensation>(t.GetFunctionalConstants());
  if (!compensated) fail(frame + "not a temperature compensated transformer");
  mapTof2Block(block, t);
  const std::vector<double> temperatures = nonEmpty(compensated->GetTemperatures(), "temperatures");
  const std::vector<double> factors = nonEmpty(compensated->GetCorrectionFactors(), "correction factors");
  // The counts also bound the offsets below: at most 80 + 8 * 32767 = 262216, which fits an int32.
  const std::int16_t temperatureCount = listCount(temperatures);
  const std::int16_t factorCount = listCount(factors);
  putModeBytes(block, _TOF2_CAL_PARAM::kSize, *info);
  block.put(64, compensationFlag(compensated->GetCompensationMode()));
  block.put(68, static_cast<std::int32_t>(kHeaderSize));
  // With three temperatures and two factors the temperatures start at 80, the factors at 80 + 24 =
  // 104, and the block ends at 120. Each list has its own count, so their lengths may differ.
  block.put(72, static_cast<std::int32_t>(kHeaderSize + sizeof(double) * temperatures.size()));
  block.put(76, temperatureCount);
  block.put(78, factorCount);
  // The order is fixed by the offsets above: temperatures first, then factors.
  block.appendDoubles(temperatures);
  block.appendDoubles(factors);
}

void MapTOFPhysicalConstants2JOQ(const std::shared_ptr<ICalibrationConstantsPhysical>& physical,
                                 _TOF_CAL_PARAM& block) {
  block = {};
  // A null pointer fails with the same message as constants of another type, and the block is
  // already cleared by then.
  const auto tof = as<ICalibrationConstantsPhysicalTOF>(physical);
  if (!tof) fail("Physical constants not of type ICalibrationConstantsPhysicalTOF.");
  block.put(0, tof->GetTimeDelay());
  block.put(8, tof->GetTimeBase());
  block.put(16, 0.0);
  block.put(24, 1.0);
  block.put(32, 0.0);
}

namespace {

template <class Block>
void appendMapped(const ICalibrationTransformator& t, std::vector<unsigned char>& blob) {
  // The type of this local block selects the MapVYX2JOQ overload, so a new layout needs an
  // overload of its own.
  Block block;
  VYXConversionUtil::MapVYX2JOQ(block, t);
  appendLegacyBlock(block, blob);
}

// A family's block follows from the mode information and the compensated constants.
template <class Plain, class Reference, class Compensated, class CompensatedReference>
void appendFamilyBlock(const ICalibrationTransformator& t, std::vector<unsigned char>& blob) {
  const bool withMode = static_cast<bool>(t.GetMeasurementModeInfo());
  const bool compensated = isCompensated(t);
  // The test for both properties has to come first, since either single test would also match and
  // choose a layout without the other's fields. For a TOF model with both, the result is the
  // 64-byte _TOF_CAL_PARAM_TEMP_REF.
  if (withMode && compensated)
    appendMapped<CompensatedReference>(t, blob);
  else if (compensated)
    appendMapped<Compensated>(t, blob);
  else if (withMode)
    appendMapped<Reference>(t, blob);
  else
    appendMapped<Plain>(t, blob);
}

}  // namespace

void writeTofCalibBlob(const ICalibrationTransformator& t, std::vector<unsigned char>& blob) {
  // The template arguments are told apart by position only: plain, reference, compensated,
  // compensated reference. Swapping two would still compile but write another layout.
  appendFamilyBlock<_TOF_CAL_PARAM, TOFCalibrationRefBlock, _TOF_CAL_PARAM_CORR, _TOF_CAL_PARAM_TEMP_REF>(t, blob);
}

// The family is the caller's choice and is not detected here. Functional constants that do not
// implement the TOF2 interface make the mapping throw.
void writeTof2CalibBlob(const ICalibrationTransformator& t, std::vector<unsigned char>& blob) {
  appendFamilyBlock<_TOF2_CAL_PARAM, TOF2CalibrationRefBlock, Tof2TempCorrCalibrationBlock,
                    Tof2TempCorrCalibrationRefBlock>(t, blob);
}

}  // namespace ovra::calibration
