#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calibration-core/constants/i_constants_linear.h"
#include "calibration-core/transformation/model_transformator.h"
#include "calibration-core/transformation/policies/constants_setting.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/transformator_functional_degree.h"

namespace ovra::calibration::Transformation {

// The plainest calibration: m = c0 + c1 * raw and raw = (d + offset) * p1 + p0.
// Indices are neither checked nor clamped.
class CalibrationTransformatorLinear final
    : public ModelTransformator<CalibrationTransformatorLinear, RMInverse<RMLinear<NoSquareRoot>>, RILinear,
                                ConstantsSettingNoAction>,
      public TransformatorFunctionalDegree {
 public:
  static constexpr const char* kName = "CalibrationTransformatorLinear";
  static constexpr const char* kConstantsTag = "V3.0CLinearCalibrationConstants";
  static constexpr const char* kClosing = "\n\t]\n";
  static constexpr std::uint16_t kTypeWord = 4098;

  CalibrationTransformatorLinear(std::shared_ptr<ICalibrationConstantsFunctionalLinear> functional,
                                 std::shared_ptr<ICalibrationConstantsPhysicalLinear> physical);
  CalibrationTransformatorLinear(const CalibrationTransformatorLinear& other);

  std::uint16_t GetCalibrationTypeWord() const override { return kTypeWord; }
  void SerializeToBlob(std::vector<unsigned char>& blob) const override;
  // The functional constants, then -1 in the place of the physical ones, which are not written.
  std::string dataBlock() const;
};

}  // namespace ovra::calibration::Transformation
