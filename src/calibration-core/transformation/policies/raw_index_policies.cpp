/*
 * Loads the grid values that the index policies work with: offset and step for the linear mapping,
 * the point count for the clamp. The values are copied, so a later change to the constants takes
 * effect only after another update. IndexCheck runs both updates on one object, which must
 * therefore offer both interfaces.
 */
#include "calibration-core/transformation/policies/raw_index_policies.h"

#include <stdexcept>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {

void RILinear::UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical) {
  const auto* linear = dynamic_cast<const ICalibrationConstantsPhysicalLinear*>(physical.get());
  if (linear == nullptr)
    OVRA_THROW(std::invalid_argument(
        "ovra::calibration::Transformation::RILinear::UpdatePhysicalConstants(const ICalibrationConstantsPhysicalPtr "
        "funConsts):\n\t\t\t\t\t\t\t\t\t\t\t\t\tfunConsts is not of type ICalibrationConstantsPhysicalLinearPtr."));
  // With offset 100 and step 0.5, index 10 at index offset 2 gives 12 * 0.5 + 100 = 106.
  offset_ = linear->GetA0();
  step_ = linear->GetA1();
}

void FTMSIndexChecker::UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical) {
  const auto* ftms = dynamic_cast<const ICalibrationConstantsPhysicalFTMS*>(physical.get());
  if (ftms == nullptr)
    OVRA_THROW(std::logic_error(
        "ovra::calibration::Transformation::FTMSIndexChecker::UpdatePhysicalConstants(ICalibrationConstantsPhysicalPtr "
        "physConsts): This function can only be used with ICalibrationConstantsPhysicalFTMSPtr objects."));
  // For 8 points, clamp turns 8.2 into 7 but keeps 7.5.
  size_ = static_cast<double>(ftms->GetSize());
}

}  // namespace ovra::calibration::Transformation
