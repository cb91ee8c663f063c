#include "calibration-core/serialization/praefix_and_constants.h"

#include <stdexcept>
#include <string>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_constants_serialization.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"

namespace ovra::calibration {

namespace {

const lifetime::Immortal<std::string> kTwelveTabs(12, '\t');

const ICalibrationSerializationConstants* serializable(const ICloneable* constants) {
  return dynamic_cast<const ICalibrationSerializationConstants*>(constants);
}

}  // namespace

void SerializePraefixAndConstants(const ICalibrationTransformator& transformator, std::ostringstream& os) {
  const auto* text = dynamic_cast<const ICalibrationSerializationTransformators*>(&transformator);
  if (text == nullptr)
    OVRA_THROW_LOCATED(std::invalid_argument(
        "ovra::calibration::Transformation::SerializePraefixAndConstants(ICalibrationTransformatorPtr transformer, "
        "std::ostringstream &  os):\n" +
        *kTwelveTabs + "transformator does not offer ICalibrationSerializationTransformatorsPtr"));
  os << text->GetConstantsTag() << ' ';
  const auto physical = transformator.GetPhysicalConstants();
  const auto functional = transformator.GetFunctionalConstants();
  const auto* physicalText = serializable(physical.get());
  const auto* functionalText = serializable(functional.get());
  if (physicalText == nullptr || functionalText == nullptr)
    OVRA_THROW_LOCATED(
        std::invalid_argument("ovra::calibration::Transformation::SerializePraefixAndConstants( "
                              "ovra::calibration::ICalibrationTransformatorPtr "
                              "transformer, std::ostringstream &  os ):\n" +
                              *kTwelveTabs + "transformator does not hold valid physical and functional constants"));
  std::string constants;
  physicalText->Serialize(constants);
  functionalText->Serialize(constants);
  os << constants;
}

}  // namespace ovra::calibration
