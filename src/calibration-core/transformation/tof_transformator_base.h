#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/serialization/tof_calib_blobs.h"
#include "calibration-core/transformation/model_transformator.h"
#include "calibration-core/transformation/policies/constants_setting.h"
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
// The tag (behind the tag of compensated constants), then the physical and the
// functional constants' texts.
std::string tofDataBlock(const ICalibrationTransformator& transformator, const std::string& blockStart);

}  // namespace detail

// What the five time-of-flight models share beyond the model template: the
// type words and legacy block of their family (Derived::kFamily), the data
// block and the usable mass range of a model that inverts exactly. Raw is the
// flight time and the index relation is linear.
template <class Derived, class RM, class RI>
class TofTransformator : public ModelTransformator<Derived, RM, RI, ConstantsSettingNoAction>,
                         public TransformatorFunctionalDegree {
  using Base = ModelTransformator<Derived, RM, RI, ConstantsSettingNoAction>;

 public:
  static constexpr const char* kClosing = "\n\t]\n";

  TofTransformator(std::uint64_t degree, std::shared_ptr<ICalibrationConstantsFunctional> functional,
                   std::shared_ptr<ICalibrationConstantsPhysical> physical)
      : Base(std::move(functional), std::move(physical)), TransformatorFunctionalDegree(degree) {}

  virtual const char* GetName() const { return Derived::kName; }

  std::uint16_t GetCalibrationTypeWord() const override {
    return detail::tofTypeWord(*this, Derived::kFamily.typeWords);
  }
  void SerializeToBlob(std::vector<unsigned char>& blob) const override { Derived::kFamily.writeBlob(*this, blob); }
  // Models that invert exactly can be used wherever they are monotonic.
  std::pair<double, double> usableMassRange(double massInside, double) const override {
    return static_cast<const ICalibrationTransformator&>(*this).monotonicMassRange(massInside);
  }

  std::string dataBlock() const { return detail::tofDataBlock(*this, this->blockStart()); }

 protected:
  TofTransformator(std::uint64_t degree, const ICalibrationTransformator& source)
      : Base(source), TransformatorFunctionalDegree(degree) {}
};

}  // namespace Transformation
}  // namespace ovra::calibration
