/*
 * Declares the FTMS model whose frequency is linear in 1 / m. The conversions and the index
 * clamping come from the base template; this class adds its text data block and a blob writer of
 * its own.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calibration-core/transformation/ftms/ftms_transformator.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"

namespace ovra::calibration::Transformation {

// FTMS calibration modes 0 and 4: frequency f = c0 + c1 / m, with c0 = -beta
// and c1 = freq high.
class CalibrationTransformatorFTMS04 final
    : public FtmsTransformator<CalibrationTransformatorFTMS04, RMReciprocal<RMLinear<NoSquareRoot>>,
                               ICalibrationTransformatorFTMS> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorFTMS04";

  CalibrationTransformatorFTMS04(std::shared_ptr<ICalibrationConstantsFunctionalFTMS04> functional,
                                 std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical);
  CalibrationTransformatorFTMS04(const CalibrationTransformatorFTMS04& other);

  // Replaces the base's version, so a change to writeFtmsBlob alone may not reach this model.
  void SerializeToBlob(std::vector<unsigned char>& blob) const override;
  std::string dataBlock() const;
};

}  // namespace ovra::calibration::Transformation
