/*
 * Builds, copies and writes as text the FTMS model with the 1 / m^2 term; the conversions
 * themselves come from the base template. The text is read from the functional and physical
 * constants at the moment of the call.
 */
#include "calibration-core/transformation/ftms/calibration_transformator_ftms15.h"

#include <stdexcept>
#include <utility>

#include "calibration-core/constants/constants_text.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {

CalibrationTransformatorFTMS15::CalibrationTransformatorFTMS15(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical)
    : FtmsTransformator(std::move(functional), std::move(physical)) {}

// The cast selects the base constructor that takes the transformator interface. That base does not
// hold the quadratic option, so it is copied here; otherwise a copy would fall back to false.
CalibrationTransformatorFTMS15::CalibrationTransformatorFTMS15(const CalibrationTransformatorFTMS15& other)
    : FtmsTransformator(static_cast<const ICalibrationTransformator&>(other)),
      quadraticOption_(other.quadraticOption_) {}

// Written from the values themselves, with the modes of the functional
// constants; the grid's own modes are not part of the text.
std::string CalibrationTransformatorFTMS15::dataBlock() const {
  const auto* functional = dynamic_cast<const ICalibrationConstantsFunctionalFTMS1356*>(&functionalConstants());
  // The pointer form of the cast gives null on a mismatch, so the error can say which constants do
  // not fit.
  if (functional == nullptr)
    OVRA_THROW(
        std::invalid_argument("CalibrationTransformatorFTMS15: functional constants are not FTMS1356 constants."));
  const auto* physical = dynamic_cast<const ICalibrationConstantsPhysicalFTMS*>(&physicalConstants());
  if (physical == nullptr)
    OVRA_THROW(std::invalid_argument("CalibrationTransformatorFTMS15: physical constants are not FTMS constants."));
  auto os = Constants::serializationOutput();
  // The order is the format: alpha, beta, freq high, flag as 1 or 0, size, the two modes, freq
  // low, freq width. A blank follows each value, the last one too.
  os << blockStart() << functional->GetAlpha() << ' ' << functional->GetBeta() << ' ' << functional->GetFreqHigh()
     << ' ' << (functional->IsQuadraticFlagSet() ? 1 : 0) << ' ' << physical->GetSize() << ' '
     << functional->GetCalibMode() << ' ' << functional->GetFtmsRawMode() << ' ' << physical->GetFreqLow() << ' '
     << physical->GetFreqWidth() << ' ';
  return os.str();
}

}  // namespace ovra::calibration::Transformation

namespace ovra::calibration {

std::unique_ptr<ICalibrationTransformator> makeFtms15Transformator(
    std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical) {
  return std::make_unique<Transformation::CalibrationTransformatorFTMS15>(std::move(functional), std::move(physical));
}

}  // namespace ovra::calibration
