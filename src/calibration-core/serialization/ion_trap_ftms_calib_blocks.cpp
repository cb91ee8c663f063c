#include "calibration-core/serialization/ion_trap_ftms_calib_blocks.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_constants_vantrel.h"
#include "calibration-core/transformation/ftms/i_calibration_transformator_ftms.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

constexpr unsigned kHighestFtmsMode = 6;
constexpr int kUnimplementedFtmsMode = 2;

[[noreturn]] void fail(const std::string& message) { OVRA_THROW(std::invalid_argument(message)); }

template <class T, class U>
std::shared_ptr<T> as(const std::shared_ptr<U>& object) {
  return std::dynamic_pointer_cast<T>(object);
}

bool isLinearFtmsMode(int mode) { return mode == 0 || mode == 4; }

// alpha, beta, freq high and the quadratic flag, from the constants of the mode's kind.
void putFtmsCoefficients(LegacyBlock& block, int mode, const std::shared_ptr<ICalibrationConstantsFunctional>& f) {
  const std::string kind =
      isLinearFtmsMode(mode) ? "ICalibrationConstantsFunctionalFTMS04" : "ICalibrationConstantsFunctionalFTMS1356";
  const std::string wrongKind =
      "MapVYX2JOQ: functional constants of calibration mode " + std::to_string(mode) + " are not of type " + kind;
  if (isLinearFtmsMode(mode)) {
    const auto linear = as<ICalibrationConstantsFunctionalFTMS04>(f);
    if (!linear) fail(wrongKind);
    block.put(12, linear->GetBeta());
    block.put(20, linear->GetFreqHigh());
    return;
  }
  const auto quadratic = as<ICalibrationConstantsFunctionalFTMS1356>(f);
  if (!quadratic) fail(wrongKind);
  block.put(4, quadratic->GetAlpha());
  block.put(12, quadratic->GetBeta());
  block.put(20, quadratic->GetFreqHigh());
  block.put(28, static_cast<std::int32_t>(quadratic->IsQuadraticFlagSet() ? 1 : 0));
}

}  // namespace

void VYXConversionUtil::MapVYX2JOQ(_ION_TRAP_CAL_PARAM& block, const ICalibrationTransformator& t) {
  block = {};
  const auto functional = as<ICalibrationConstantsFunctionalVantrel>(t.GetFunctionalConstants());
  if (!functional)
    fail("VYXConversionUtil::MapVYX2JOQ: transformer.GetFunctionalConstants() is not an Vantrel transformator");
  const auto physical = as<ICalibrationConstantsPhysicalVantrel>(t.GetPhysicalConstants());
  if (!physical)
    fail("VYXConversionUtil::MapVYX2JOQ: transformer.GetPhysicalConstants() is not an Vantrel transformator");
  block.put(0, functional->GetC0());
  block.put(8, functional->GetC1());
  block.put(16, functional->GetC2());
  block.put(24, physical->GetBeginRawMass());
  block.put(32, physical->GetMeasurementsPerRawMass());
}

void VYXConversionUtil::MapVYX2JOQ(_FTMS_CAL_PARAM& block, const ICalibrationTransformatorFTMS& t) {
  block = {};
  const int mode = t.GetCalibMode();
  const auto physical = as<ICalibrationConstantsPhysicalFTMS>(t.GetPhysicalConstants());
  if (!physical)
    fail(
        "VYXConversionUtil::MapVYX2JOQ(FTMSCalibrationBlock& constantsJOQ, ICalibrationTransformatorFTMSPtr "
        "transformer: not an FTMS transformator");
  const int rawMode = t.GetFtmsRawMode();
  // Compared unsigned, so a negative mode counts as a very large one.
  if (static_cast<unsigned>(mode) > kHighestFtmsMode)
    fail("MapVYX2JOQ: Invalid FTMS Mode: 0, 1, 2, 3, 4, 5 and 6 are possible, got " + std::to_string(mode));
  if (mode == kUnimplementedFtmsMode) OVRA_THROW(std::runtime_error("MapVYX2JOQ: CalibMode 2 not implemented [YV]."));
  block.put(0, static_cast<std::int32_t>(mode));
  putFtmsCoefficients(block, mode, t.GetFunctionalConstants());
  block.put(32, static_cast<std::int32_t>(physical->GetSize()));
  block.put(36, static_cast<std::int32_t>(rawMode));
  block.put(40, physical->GetFreqLow());
  block.put(48, physical->GetFreqWidth());
}

}  // namespace ovra::calibration
