#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration::Transformation {

// The masses of a calibration at the integer indices 0 to lastIndex, and linear
// interpolation between them. Copies share the table. Indices outside
// [0, lastIndex) are converted by the calibration itself.
class Interpolator {
 public:
  using Table = std::shared_ptr<const std::vector<double>>;

  Interpolator(std::shared_ptr<const ICalibrationTransformator> base, std::int32_t lastIndex);

  // One range conversion of the base, so a model can run it on the team.
  static Table makeLut(const std::shared_ptr<const ICalibrationTransformator>& base, std::int32_t lastIndex);

  // Forced inline: left to itself GCC calls it once per element of a batch.
  [[gnu::always_inline]] double operator()(double dindex) const {
    // Written so that a NaN fails the test and goes to the base.
    if (dindex >= 0 && dindex < lastIndex_) {
      // Below lastIndex, which fits an int, so the truncation toward zero is
      // defined, and the 32-bit form is the cheap one.
      const auto i = static_cast<std::int32_t>(dindex);
      const double t = dindex - static_cast<double>(i);
      return (1 - t) * values_[i] + t * values_[i + 1];
    }
    return outsideTable(dindex);
  }

  const ICalibrationTransformator& base() const { return *base_; }
  double lastIndex() const { return lastIndex_; }
  const std::vector<double>& table() const { return *lut_; }

 private:
  // Out of line, so that the table path stays small enough to inline.
  double outsideTable(double dindex) const;

  std::shared_ptr<const ICalibrationTransformator> base_;
  double lastIndex_;
  Table lut_;
  const double* values_;
};

}  // namespace ovra::calibration::Transformation
