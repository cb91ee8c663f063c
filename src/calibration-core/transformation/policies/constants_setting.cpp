/*
 * Checks that both sets of constants are FTMS constants and then copies the two mode settings from
 * the functional to the physical ones.
 */
#include "calibration-core/transformation/policies/constants_setting.h"

#include <stdexcept>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {

void ConstantsSettingAdjustForFTMS::operator()(const std::shared_ptr<ICalibrationConstantsFunctional>& functional,
                                               const std::shared_ptr<ICalibrationConstantsPhysical>& physical) const {
  // Both casts are tested before the first write, so a null or wrong pointer throws with the
  // physical constants unchanged.
  const auto* ftmsFunctional = dynamic_cast<const ICalibrationConstantsFunctionalFTMS*>(functional.get());
  if (ftmsFunctional == nullptr)
    OVRA_THROW(std::invalid_argument("FTMS transformator: functional constants are not FTMS constants."));
  auto* ftmsPhysical = dynamic_cast<ICalibrationConstantsPhysicalFTMS*>(physical.get());
  if (ftmsPhysical == nullptr)
    OVRA_THROW(std::invalid_argument("FTMS transformator: physical constants are not FTMS constants."));
  // The write goes to the shared object itself, so other holders of these physical constants see
  // the new modes too.
  ftmsPhysical->SetFtmsRawMode(ftmsFunctional->GetFtmsRawMode());
  ftmsPhysical->SetCalibMode(ftmsFunctional->GetCalibMode());
}

}  // namespace ovra::calibration::Transformation
