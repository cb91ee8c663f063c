#pragma once

#include <memory>
#include <string>

#include "calibration-core/serialization/transformator_text.h"
#include "calibration-core/transformation/transformator_base.h"

namespace ovra::calibration::Transformation {

namespace detail {

// "Name[ tag", a line end, the texts of the constants and of the mode
// information, "\tIndex offset[offset] " and then the model's closing.
std::string modelDescription(const char* name, const std::string& constantsTag,
                             const ICalibrationTransformator& transformator, const char* closing);

// The data text of every model holds its block twice, then one blank.
void appendDataText(const std::string& block, std::string& out);

// Appends the text form of constants that offer one; otherwise throws a
// runtime_error with the given message.
void appendConstantsText(const ICloneable* constants, const char* notSerializable, std::string& out);
void appendFunctionalText(const ICalibrationTransformator& transformator, std::string& out);
void appendPhysicalText(const ICalibrationTransformator& transformator, std::string& out);

}  // namespace detail

// A model named by Derived::kName whose constants carry the tag
// Derived::kConstantsTag and whose description ends with Derived::kClosing.
// Derived supplies the data block (dataBlock), the legacy block and the type
// word; everything else comes from the template.
template <class Derived, class RM, class RI, class ConstantsSetting>
class ModelTransformator : public Transformator<Derived, RM, RI, ConstantsSetting> {
  using Base = Transformator<Derived, RM, RI, ConstantsSetting>;

 public:
  ModelTransformator(std::shared_ptr<ICalibrationConstantsFunctional> functional,
                     std::shared_ptr<ICalibrationConstantsPhysical> physical)
      : Base(std::move(functional), std::move(physical), 0.0, nullptr) {}

  std::unique_ptr<ICloneable> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

  std::string GetConstantsTag() const override { return Derived::kConstantsTag; }
  void SerializeToString(std::string& out) const override { SerializeTransformatorTemplate(*this, out); }
  void SerializeDataToString(std::string& out) const override {
    detail::appendDataText(static_cast<const Derived&>(*this).dataBlock(), out);
  }
  std::string ToString() const override {
    return detail::modelDescription(Derived::kName, GetConstantsTag(), *this, Derived::kClosing);
  }

 protected:
  // Copies are built afresh from the source's constants, offset and mode
  // information, so they own new clones and re-derive every policy.
  explicit ModelTransformator(const ICalibrationTransformator& source)
      : Base(source.GetFunctionalConstants(), source.GetPhysicalConstants(), source.GetIndexOffset(),
             source.GetMeasurementModeInfo()) {}

  // The tag and a blank: the start of every data block.
  std::string blockStart() const { return GetConstantsTag() + ' '; }
};

}  // namespace ovra::calibration::Transformation
