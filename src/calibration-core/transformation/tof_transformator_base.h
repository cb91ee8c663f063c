#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/serialization/tof_calib_blobs.h"
#include "calibration-core/serialization/transformator_text.h"
#include "calibration-core/transformation/policies/constants_setting.h"
#include "calibration-core/transformation/transformator_base.h"
#include "calibration-core/transformation/transformator_functional_degree.h"

namespace ovra::calibration {

namespace Transformation {

// The legacy type words of one TOF family: plain constants without and with
// measurement-mode information, temperature-compensated without and with.
struct TofTypeWords {
  std::uint16_t plain;
  std::uint16_t plainWithMode;
  std::uint16_t compensated;
  std::uint16_t compensatedWithMode;
};

// What the models of one TOF family share: the constants tag, the type words
// and the writer of the legacy block.
struct TofFamily {
  const char* constantsTag;
  TofTypeWords typeWords;
  void (*writeBlob)(const ICalibrationTransformator&, std::vector<unsigned char>&);
};

inline constexpr TofFamily kTof1Family{"V3.0CTOFCalibrationConstants", {1, 4, 3, 2}, &writeTofCalibBlob};
inline constexpr TofFamily kTof2Family{"V1.0CTOF2CalibrationConstants", {9, 11, 10, 12}, &writeTof2CalibBlob};

namespace detail {

std::uint16_t tofTypeWord(const ICalibrationTransformator& transformator, const TofTypeWords& words);
void appendTofConstantsText(const ICalibrationTransformator& transformator, const std::string& constantsTag,
                            std::string& out);
std::string tofDescription(const char* name, const std::string& constantsTag,
                           const ICalibrationTransformator& transformator);

}  // namespace detail

// What the five time-of-flight models share beyond the template: the
// description, the text and binary forms and, through Derived::kFamily, the
// tag, type words and legacy block of their family. Raw is the flight time and
// the index relation is linear.
template <class Derived, class RM, class RI>
class TofTransformator : public Transformator<Derived, RM, RI, ConstantsSettingNoAction>,
                         public TransformatorFunctionalDegree {
  using Base = Transformator<Derived, RM, RI, ConstantsSettingNoAction>;

 public:
  TofTransformator(std::uint64_t degree, std::shared_ptr<ICalibrationConstantsFunctional> functional,
                   std::shared_ptr<ICalibrationConstantsPhysical> physical, double indexOffset,
                   std::shared_ptr<IMeasurementModeInfo> modeInfo)
      : Base(std::move(functional), std::move(physical), indexOffset, std::move(modeInfo)),
        TransformatorFunctionalDegree(degree) {}

  virtual const char* GetName() const = 0;

  std::unique_ptr<ICloneable> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

  std::string GetConstantsTag() const override { return Derived::kFamily.constantsTag; }
  std::uint16_t GetCalibrationTypeWord() const override {
    return detail::tofTypeWord(*this, Derived::kFamily.typeWords);
  }
  void SerializeToBlob(std::vector<unsigned char>& blob) const override { Derived::kFamily.writeBlob(*this, blob); }
  void SerializeToString(std::string& out) const override { SerializeTransformatorTemplate(*this, out); }
  // Models that invert exactly can be used wherever they are monotonic.
  std::pair<double, double> usableMassRange(double massInside, double) const override {
    return static_cast<const ICalibrationTransformator&>(*this).monotonicMassRange(massInside);
  }

  std::string ToString() const override { return detail::tofDescription(GetName(), this->GetConstantsTag(), *this); }
  void SerializeDataToString(std::string& out) const override {
    detail::appendTofConstantsText(*this, this->GetConstantsTag(), out);
  }

 protected:
  // Copies are built afresh from the source's constants, so they own new clones
  // and re-derive both policies.
  TofTransformator(std::uint64_t degree, const ICalibrationTransformator& source)
      : TofTransformator(degree, source.GetFunctionalConstants(), source.GetPhysicalConstants(),
                         source.GetIndexOffset(), source.GetMeasurementModeInfo()) {}
};

}  // namespace Transformation
}  // namespace ovra::calibration
