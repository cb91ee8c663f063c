/*
 * Builds the text that the model template shares: a readable description and the serialized data.
 * These functions are ordinary ones that see a transformator only through its interface, so a
 * model passes in its name, tag and closing words. The data helpers append to the caller's string
 * and keep what it already holds.
 */
#include "calibration-core/transformation/model_transformator.h"

#include <stdexcept>

#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration::Transformation::detail {

std::string modelDescription(const char* name, const std::string& constantsTag,
                             const ICalibrationTransformator& transformator, const char* closing) {
  auto text = ovra::text::classicOutput();
  text << name << "[ " << constantsTag << '\n';
  // Each getter's result is tested, so absent constants or mode information just leave their part
  // out.
  if (const auto functional = transformator.GetFunctionalConstants()) text << functional->ToString();
  if (const auto physical = transformator.GetPhysicalConstants()) text << physical->ToString();
  if (const auto modeInfo = transformator.GetMeasurementModeInfo()) text << modeInfo->ToString();
  text << "\tIndex offset[" << transformator.GetIndexOffset() << "] " << closing;
  return text.str();
}

void appendDataText(const std::string& block, std::string& out) {
  out += block;
  // Nothing separates the two copies: the block "T 1" adds "T 1T 1 " to the output.
  out += block;
  out += ' ';
}

void appendConstantsText(const ICloneable* constants, const char* notSerializable, std::string& out) {
  // The cast also yields null for a null pointer, so missing constants throw the same message,
  // with nothing appended yet.
  const auto* text = dynamic_cast<const ICalibrationSerializationConstants*>(constants);
  if (text == nullptr) OVRA_THROW_LOCATED(std::runtime_error(notSerializable));
  text->Serialize(out);
}

void appendFunctionalText(const ICalibrationTransformator& transformator, std::string& out) {
  appendConstantsText(transformator.GetFunctionalConstants().get(), "Functional constants not serializable.", out);
}

void appendPhysicalText(const ICalibrationTransformator& transformator, std::string& out) {
  appendConstantsText(transformator.GetPhysicalConstants().get(), "Physical constants not serializable.", out);
}

}  // namespace ovra::calibration::Transformation::detail
