#include "calibration-core/transformation/vantrel/vantrel_transformator.h"

#include "calibration-core/serialization/ion_trap_ftms_calib_blocks.h"
#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration::Transformation::detail {

// c0, c1, c2, then begin raw mass and measurements per raw mass, then the
// calibration mode, which the constants' own text leaves out.
std::string vantrelDataBlock(const ICalibrationTransformator& transformator, const std::string& blockStart) {
  std::string block = blockStart;
  appendFunctionalText(transformator, block);
  appendPhysicalText(transformator, block);
  block += std::to_string(transformator.GetCalibMode());
  block += ' ';
  return block;
}

void writeVantrelBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob) {
  _ION_TRAP_CAL_PARAM block;
  VYXConversionUtil::MapVYX2JOQ(block, transformator);
  appendLegacyBlock(block, blob);
}

}  // namespace ovra::calibration::Transformation::detail
