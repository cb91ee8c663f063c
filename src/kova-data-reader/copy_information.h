#pragma once

#include <optional>
#include <string>

#include "calibration-reader/calibration_state_selector.h"
#include "kova-data-reader/fast_index_to_mz_approximation.h"
#include "kova-data-reader/pressure_compensation_strategy.h"

namespace ovra::io::kova {

// What a second reader of the same analysis needs to read it as this one does.
struct CopyInformation {
  std::wstring folder;
  // Present only when a recalibration state is in use, and then selecting that
  // state by its key, whatever selector opened this reader.
  std::optional<io::calibration::CalibrationStateSelector> selector;
  std::optional<FastIndexToMzApproximation> approximation;
  PressureCompensationStrategy strategy = PressureCompensationStrategy::None;
  bool isMox = true;
};

}  // namespace ovra::io::kova
