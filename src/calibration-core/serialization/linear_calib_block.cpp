#include "calibration-core/serialization/linear_calib_block.h"

#include <memory>
#include <stdexcept>

#include "calibration-core/constants/i_constants_linear.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

void VYXConversionUtil::MapVYX2JOQ(_LINEAR_CAL_PARAM& block, const ICalibrationTransformator& transformator) {
  block = {};
  const auto functional =
      std::dynamic_pointer_cast<ICalibrationConstantsFunctionalLinear>(transformator.GetFunctionalConstants());
  if (!functional)
    OVRA_THROW(std::invalid_argument(
        "ovra::calibration::VYXConversionUtil::MapVYX2JOQ(LINEARCalibrationBlock& constantsJOQ, "
        "ICalibrationTransformatorConstPtr transformer): transformer.GetFunctionalConstants() is not a linear "
        "transformator"));
  block.put(0, functional->GetC0());
  block.put(8, functional->GetC1());
}

void writeLinearCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob) {
  _LINEAR_CAL_PARAM block;
  VYXConversionUtil::MapVYX2JOQ(block, transformator);
  appendLegacyBlock(block, blob);
}

}  // namespace ovra::calibration
