/*
 * Supplies the parts of serialization that don't depend on the model's template types. The type
 * word follows from the kind of functional constants and from whether mode information is present.
 * The data block joins an optional compensation tag, the caller's opening text and the texts of
 * both sets of constants.
 */
#include "calibration-core/transformation/tof_transformator_base.h"

#include "calibration-core/constants/i_constants_temperature_compensation.h"

namespace ovra::calibration::Transformation::detail {
namespace {

constexpr int kTofCompensatedStrategy = TransformatorStrategy::TOFTemperatureCompensated;
constexpr int kTof2CompensatedStrategy = TransformatorStrategy::TOF2TemperatureCompensated;

std::string compensationPrefix(int strategy) {
  if (strategy == kTofCompensatedStrategy) return "V1.0CTOFTemperatureCompensatedCalibrationConstants ";
  if (strategy == kTof2CompensatedStrategy) return "V1.0CTOF2TemperatureCompensatedCalibrationConstants ";
  // Other strategies get no prefix, so their block begins directly with the caller's text.
  return "";
}

}  // namespace

std::uint16_t tofTypeWord(const ICalibrationTransformator& transformator, const TofTypeWords& words) {
  const auto functional = transformator.GetFunctionalConstants();
  const bool compensated =
      dynamic_cast<const ICalibrationConstantsFunctionalTemperatureCompensation*>(functional.get()) != nullptr;
  const bool withMode = transformator.GetMeasurementModeInfo() != nullptr;
  // In the second family, compensated constants with mode information give 12 and plain ones with
  // it give 11.
  if (compensated) return withMode ? words.compensatedWithMode : words.compensated;
  return withMode ? words.plainWithMode : words.plain;
}

// The functional constants are checked first, though their text comes last.
std::string tofDataBlock(const ICalibrationTransformator& transformator, const std::string& blockStart) {
  std::string functionalText;
  appendFunctionalText(transformator, functionalText);
  // The prefix follows the strategy number, whereas tofTypeWord looks at the type of the
  // constants.
  std::string block = compensationPrefix(transformator.GetTransformatorStrategy()) + blockStart;
  appendPhysicalText(transformator, block);
  return block + functionalText;
}

}  // namespace ovra::calibration::Transformation::detail
