#include "calibration-core/transformation/tof_transformator_base.h"

#include "calibration-core/transformation/model_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation::detail {
namespace {

constexpr int kTofCompensatedStrategy = TransformatorStrategy::TOFTemperatureCompensated;
constexpr int kTof2CompensatedStrategy = TransformatorStrategy::TOF2TemperatureCompensated;

std::string compensationPrefix(int strategy) {
  if (strategy == kTofCompensatedStrategy) return "V1.0CTOFTemperatureCompensatedCalibrationConstants ";
  if (strategy == kTof2CompensatedStrategy) return "V1.0CTOF2TemperatureCompensatedCalibrationConstants ";
  return "";
}

}  // namespace

std::uint16_t tofTypeWord(const ICalibrationTransformator& transformator, const TofTypeWords& words) {
  const auto functional = transformator.GetFunctionalConstants();
  const bool compensated =
      dynamic_cast<const ICalibrationConstantsFunctionalTemperatureCompensation*>(functional.get()) != nullptr;
  const bool withMode = transformator.GetMeasurementModeInfo() != nullptr;
  if (compensated) return withMode ? words.compensatedWithMode : words.compensated;
  return withMode ? words.plainWithMode : words.plain;
}

void appendTofConstantsText(const ICalibrationTransformator& transformator, const std::string& constantsTag,
                            std::string& out) {
  const auto functional = transformator.GetFunctionalConstants();
  const auto physical = transformator.GetPhysicalConstants();
  const auto* functionalText = dynamic_cast<const ICalibrationSerializationConstants*>(functional.get());
  if (functionalText == nullptr) OVRA_THROW_LOCATED(std::runtime_error("Functional constants not serializable."));
  const auto* physicalText = dynamic_cast<const ICalibrationSerializationConstants*>(physical.get());
  if (physicalText == nullptr) OVRA_THROW_LOCATED(std::runtime_error("Physical constants not serializable."));

  std::string block = compensationPrefix(transformator.GetTransformatorStrategy());
  block += constantsTag;
  block += ' ';
  physicalText->Serialize(block);
  functionalText->Serialize(block);
  appendDataText(block, out);
}

std::string tofDescription(const char* name, const std::string& constantsTag,
                           const ICalibrationTransformator& transformator) {
  return modelDescription(name, constantsTag, transformator, "\n\t]\n");
}

}  // namespace ovra::calibration::Transformation::detail
