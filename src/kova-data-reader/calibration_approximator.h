#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/logger/logger.h"
#include "kova-data-reader/data_holder.h"
#include "kova-data-reader/fast_index_to_mz_approximation.h"
#include "kova-data-reader/frame_info_cache.h"

namespace ovra::io::kova {

// Hands out, in place of a frame's m/z calibration, a lookup table that
// reproduces it within the allowed error. One table is built per polarity, on
// first need, from the calibration of the polarity's first frame.
class CalibrationApproximator {
 public:
  using GetUnapproximatedMzTrafo = std::function<std::unique_ptr<ovra::calibration::ICalibrationTransformator>(
      std::int64_t frameId, bool useReferenceCalibrator)>;
  using Approximator = std::function<std::shared_ptr<const ovra::calibration::ICalibrationTransformator>(
      std::unique_ptr<ovra::calibration::ICalibrationTransformator>)>;

  // Lookup tables beyond this many index points are not built: metadata
  // alone would otherwise decide how many gigabytes one takes.
  static constexpr std::uint64_t kMaxIndexPoints = std::uint64_t{1} << 26;

  // Without an approximation every frame keeps its own calibration.
  CalibrationApproximator(std::shared_ptr<DataHolder> holder, std::shared_ptr<const FrameInfoCache> frames,
                          GetUnapproximatedMzTrafo getUnapproximatedMzTrafo,
                          std::optional<FastIndexToMzApproximation> approximation);

  std::shared_ptr<const ovra::calibration::ICalibrationTransformator> getMzTrafo(std::int64_t frameId,
                                                                                 bool useReferenceCalibrator) const;

  // Builds the polarity's approximator on first use; a failed build is tried
  // again on the next request.
  const Approximator& getApproximatorForPolarity(bool negativePolarity) const;

 private:
  Approximator buildApproximator(bool negativePolarity) const;

  logging::Logger logger_;
  std::shared_ptr<DataHolder> holder_;
  std::shared_ptr<const FrameInfoCache> frames_;
  GetUnapproximatedMzTrafo getUnapproximatedMzTrafo_;
  std::optional<FastIndexToMzApproximation> approximation_;
  // Index 0 positive, 1 negative polarity.
  mutable std::array<Approximator, 2> approximators_;
};

}  // namespace ovra::io::kova
