/*
 * Lets the linear and quadratic ion-trap models differ in little more than their raw-mass policy
 * RM and their degree. ModelTransformator is given the concrete class as Derived, with RM and the
 * linear index policy. Text and blob output go through two detail functions that take the
 * ICalibrationTransformator interface, so their bodies need not be templates.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calibration-core/constants/i_constants_vantrel.h"
#include "calibration-core/transformation/model_transformator.h"
#include "calibration-core/transformation/policies/constants_setting.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/transformator_functional_degree.h"

namespace ovra::calibration::Transformation {

namespace detail {

std::string vantrelDataBlock(const ICalibrationTransformator& transformator, const std::string& blockStart);
void writeVantrelBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);

}  // namespace detail

// What the two ion-trap models share: the raw mass is linear in the index,
// the mass a polynomial of degree Degree in the raw mass; tag, type word,
// texts and legacy block are common.
template <class Derived, class RM, std::uint64_t Degree>
class VantrelTransformator : public ModelTransformator<Derived, RM, RILinear, ConstantsSettingNoAction>,
                             public TransformatorFunctionalDegree {
  using Base = ModelTransformator<Derived, RM, RILinear, ConstantsSettingNoAction>;

 public:
  static constexpr const char* kConstantsTag = "V3.0CVantrelCalibrationConstants";
  static constexpr const char* kClosing = "] \n";
  static constexpr std::uint16_t kTypeWord = 4097;

  VantrelTransformator(std::shared_ptr<ICalibrationConstantsFunctionalVantrel> functional,
                       std::shared_ptr<ICalibrationConstantsPhysicalVantrel> physical)
      : Base(std::move(functional), std::move(physical)), TransformatorFunctionalDegree(Degree) {}

  std::uint16_t GetCalibrationTypeWord() const override { return kTypeWord; }
  void SerializeToBlob(std::vector<unsigned char>& blob) const override { detail::writeVantrelBlob(*this, blob); }
  // The this-> is required: blockStart comes from a base that depends on the template arguments,
  // where an unqualified name is not looked up.
  std::string dataBlock() const { return detail::vantrelDataBlock(*this, this->blockStart()); }

 protected:
  // The derived copy constructors cast their source to the interface to get here; without the
  // cast, overload resolution would pick this template's own copy constructor. The degree comes
  // from the template argument again, not from source.
  explicit VantrelTransformator(const ICalibrationTransformator& source)
      : Base(source), TransformatorFunctionalDegree(Degree) {}
};

}  // namespace ovra::calibration::Transformation
