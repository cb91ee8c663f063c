#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/transformation/ftms/i_calibration_transformator_ftms.h"
#include "calibration-core/transformation/model_transformator.h"
#include "calibration-core/transformation/policies/constants_setting.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"

namespace ovra::calibration::Transformation {

namespace detail {

std::uint16_t ftmsTypeWord(const ICalibrationConstantsFunctional& functional);
void writeFtmsBlob(const ICalibrationTransformatorFTMS& transformator, std::vector<unsigned char>& blob);

}  // namespace detail

// What the two FTMS models share: frequency falls linearly with the index, the
// index is clamped to the grid, the grid takes its modes from the functional
// constants, and the tag, type word, legacy block and raw mode are common.
// Interface is the FTMS interface the model offers.
template <class Derived, class RM, class Interface>
class FtmsTransformator
    : public ModelTransformator<Derived, RM, IndexCheck<RILinear, FTMSIndexChecker>, ConstantsSettingAdjustForFTMS>,
      public Interface {
  using Base = ModelTransformator<Derived, RM, IndexCheck<RILinear, FTMSIndexChecker>, ConstantsSettingAdjustForFTMS>;

 public:
  static constexpr const char* kConstantsTag = "V3.0CICRCalibrationConstants";
  static constexpr const char* kClosing = "\n] \n";

  using Base::Base;

  std::uint16_t GetCalibrationTypeWord() const override { return detail::ftmsTypeWord(this->functionalConstants()); }
  void SerializeToBlob(std::vector<unsigned char>& blob) const override { detail::writeFtmsBlob(*this, blob); }

  int GetFtmsRawMode() const override { return ftmsFunctional().GetFtmsRawMode(); }
  void SetFtmsRawMode(const int& mode) override {
    dynamic_cast<ICalibrationConstantsFunctionalFTMS&>(this->mutableFunctionalConstants()).SetFtmsRawMode(mode);
  }

 protected:
  // Construction has checked that the functional constants are FTMS constants.
  const ICalibrationConstantsFunctionalFTMS& ftmsFunctional() const {
    return dynamic_cast<const ICalibrationConstantsFunctionalFTMS&>(this->functionalConstants());
  }
};

}  // namespace ovra::calibration::Transformation
