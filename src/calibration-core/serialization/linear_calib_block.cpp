#include "calibration-core/serialization/linear_calib_block.h"

#include <memory>
#include <stdexcept>

#include "calibration-core/constants/i_constants_linear.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

constexpr std::size_t kLinearBlockSize = 16;

}  // namespace

LegacyBlock mapLinearCalibration(const ICalibrationTransformator& transformator) {
  const auto functional =
      std::dynamic_pointer_cast<ICalibrationConstantsFunctionalLinear>(transformator.GetFunctionalConstants());
  if (!functional)
    OVRA_THROW(std::invalid_argument(
        "ovra::calibration::VYXConversionUtil::MapVYX2JOQ(LINEARCalibrationBlock& constantsJOQ, "
        "ICalibrationTransformatorConstPtr transformer): transformer.GetFunctionalConstants() is not a linear "
        "transformator"));
  LegacyBlock block(kLinearBlockSize);
  block.put(0, functional->GetC0());
  block.put(8, functional->GetC1());
  return block;
}

void writeLinearCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob) {
  appendLegacyBlock(mapLinearCalibration(transformator), blob);
}

}  // namespace ovra::calibration
