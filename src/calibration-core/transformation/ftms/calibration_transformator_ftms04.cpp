/*
 * Supplies the FTMS04 variant of the FTMS calibration: construction from its constants, copying,
 * and writing as a binary block or as text. The conversions themselves come from the shared FTMS
 * base class. The factory at the end hands both sets of constants over to a new object.
 */
#include "calibration-core/transformation/ftms/calibration_transformator_ftms04.h"

#include <stdexcept>
#include <utility>

#include "calibration-core/transformation/factories/model_makers.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {

CalibrationTransformatorFTMS04::CalibrationTransformatorFTMS04(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS04> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical)
    : FtmsTransformator(std::move(functional), std::move(physical)) {}

// The cast selects the base constructor that takes the general interface instead of the base's own
// copy constructor.
CalibrationTransformatorFTMS04::CalibrationTransformatorFTMS04(const CalibrationTransformatorFTMS04& other)
    : FtmsTransformator(static_cast<const ICalibrationTransformator&>(other)) {}

void CalibrationTransformatorFTMS04::SerializeToBlob(std::vector<unsigned char>& blob) const {
  // Checked before the base class writes, so a mismatch throws with blob still untouched.
  if (dynamic_cast<const ICalibrationConstantsFunctionalFTMS04*>(&functionalConstants()) == nullptr)
    OVRA_THROW(std::runtime_error(
        "CalibrationTransformatorFTMS04::SerializeToBlob: expected functional constants to be of type "
        "ICalibrationConstantsFunctionalFTMS04. Dynamic cast failed."));
  FtmsTransformator::SerializeToBlob(blob);
}

// The order is fixed: block start, functional constants, then physical constants.
std::string CalibrationTransformatorFTMS04::dataBlock() const {
  std::string block = blockStart();
  detail::appendFunctionalText(*this, block);
  detail::appendPhysicalText(*this, block);
  return block;
}

}  // namespace ovra::calibration::Transformation

namespace ovra::calibration {

std::unique_ptr<ICalibrationTransformator> makeFtms04Transformator(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS04> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical) {
  return std::make_unique<Transformation::CalibrationTransformatorFTMS04>(std::move(functional), std::move(physical));
}

}  // namespace ovra::calibration
