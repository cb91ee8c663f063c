#include "calibration-core/transformation/linear/calibration_transformator_linear.h"

#include <utility>

#include "calibration-core/serialization/linear_calib_block.h"

namespace ovra::calibration::Transformation {

namespace {

constexpr std::uint64_t kLinearDegree = 1;
constexpr const char* kNoPhysicalText = "-1 ";

}  // namespace

CalibrationTransformatorLinear::CalibrationTransformatorLinear(
    std::shared_ptr<ICalibrationConstantsFunctionalLinear> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalLinear> physical)
    : ModelTransformator(std::move(functional), std::move(physical)), TransformatorFunctionalDegree(kLinearDegree) {}

CalibrationTransformatorLinear::CalibrationTransformatorLinear(const CalibrationTransformatorLinear& other)
    : ModelTransformator(static_cast<const ICalibrationTransformator&>(other)),
      TransformatorFunctionalDegree(kLinearDegree) {}

void CalibrationTransformatorLinear::SerializeToBlob(std::vector<unsigned char>& blob) const {
  writeLinearCalibBlob(*this, blob);
}

std::string CalibrationTransformatorLinear::dataBlock() const {
  std::string block = blockStart();
  detail::appendFunctionalText(*this, block);
  block += kNoPhysicalText;
  return block;
}

}  // namespace ovra::calibration::Transformation
