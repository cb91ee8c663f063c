#pragma once

#include <memory>
#include <string>

#include "calibration-core/transformation/ftms/ftms_transformator.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"

namespace ovra::calibration::Transformation {

// FTMS calibration modes 1 and 5 (and 3, 6 set later): frequency
// f = beta + freq high / m + alpha / m^2. Going back to the mass solves the
// quadratic in 1 / m, which fails for a constant or falling linear law.
class CalibrationTransformatorFTMS15 final
    : public FtmsTransformator<CalibrationTransformatorFTMS15, RMReciprocal<RMQuadraticTilt>,
                               ICalibrationTransformatorFTMSQuadratic> {
 public:
  static constexpr const char* kName = "CalibrationTransformatorFTMS15";

  CalibrationTransformatorFTMS15(std::shared_ptr<ICalibrationConstantsFunctionalFTMS1356> functional,
                                 std::shared_ptr<ICalibrationConstantsPhysicalFTMS> physical);
  // The copy keeps the quadratic option.
  CalibrationTransformatorFTMS15(const CalibrationTransformatorFTMS15& other);

  bool GetQuadraticOption() const override { return quadraticOption_; }
  void SetQuadraticOption(const bool& option) override { quadraticOption_ = option; }

  std::string dataBlock() const;

 private:
  bool quadraticOption_ = false;
};

}  // namespace ovra::calibration::Transformation
