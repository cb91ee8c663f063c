/*
 * Builds the linear calibration and writes its text and binary forms. The factory casts general
 * constants to their linear types and hands them to the constructor, while the conversions
 * themselves come from the policies named in the class's base. The type test lets a caller find
 * out first whether functional constants fit this model.
 */
#include "calibration-core/transformation/linear/calibration_transformator_linear.h"

#include <utility>

#include "calibration-core/serialization/linear_calib_block.h"
#include "calibration-core/transformation/factories/model_makers.h"

namespace ovra::calibration::Transformation {

namespace {

// Mass is a first-degree polynomial of the raw value.
constexpr std::uint64_t kLinearDegree = 1;
// The trailing space separates this entry from whatever follows it in the text.
constexpr const char* kNoPhysicalText = "-1 ";

}  // namespace

CalibrationTransformatorLinear::CalibrationTransformatorLinear(
    std::shared_ptr<ICalibrationConstantsFunctionalLinear> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalLinear> physical)
    : ModelTransformator(std::move(functional), std::move(physical)), TransformatorFunctionalDegree(kLinearDegree) {}

// The cast selects the base constructor that takes a general calibration, instead of the base's
// own copy constructor.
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

namespace ovra::calibration {

// A null pointer gives false, as dynamic_cast of null is null.
bool isLinearFunctionalConstants(const ICalibrationConstantsFunctional* functional) {
  return dynamic_cast<const ICalibrationConstantsFunctionalLinear*>(functional) != nullptr;
}

// Constants of another type become null pointers in these casts and reach the constructor as such.
// Matching ones are shared with the caller, not copied here.
std::unique_ptr<ICalibrationTransformator> makeLinearTransformator(
    std::shared_ptr<ICalibrationConstantsFunctional> functional,
    std::shared_ptr<ICalibrationConstantsPhysical> physical) {
  return std::make_unique<Transformation::CalibrationTransformatorLinear>(
      std::dynamic_pointer_cast<ICalibrationConstantsFunctionalLinear>(functional),
      std::dynamic_pointer_cast<ICalibrationConstantsPhysicalLinear>(physical));
}

}  // namespace ovra::calibration
