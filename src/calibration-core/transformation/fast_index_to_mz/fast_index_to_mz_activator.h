#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// Replaces calibrations that differ little from one reference calibration by a
// linear index correction onto the reference's lookup table, when the
// correction stays within a tolerance in m/z on ten test masses.
class FastIndexToMzActivator {
 public:
  // maxMzAbsErr empty: every target is approximated, however large its error.
  FastIndexToMzActivator(std::shared_ptr<const ICalibrationTransformator> base, std::uint64_t numIndexPoints,
                         std::optional<double> maxMzAbsErr);

  // The corrected calibration, or target itself when its error exceeds the
  // tolerance. maxErr and worstMz, when given, receive the largest error and the
  // test mass at which it occurred (worstMz only when that error is above 0).
  std::shared_ptr<const ICalibrationTransformator> approximateElseOriginal(
      std::shared_ptr<const ICalibrationTransformator> target, double* maxErr = nullptr,
      double* worstMz = nullptr) const;

 private:
  std::shared_ptr<const ICalibrationTransformator> base_;
  std::shared_ptr<const ICalibrationTransformator> lookupTable_;
  double mzMin_;
  double mzMax_;
  std::optional<double> maxMzAbsErr_;
  std::vector<double> mzTestGrid_;
};

namespace detail {

// Ten masses from mzMin towards mzMax by repeated addition of a ninth of the span.
std::vector<double> makeMzTestGrid(double mzMin, double mzMax);
// from, from + by, ... while within to, by repeated addition.
std::vector<double> makeSequence(double from, double to, double by);

}  // namespace detail
}  // namespace ovra::calibration
