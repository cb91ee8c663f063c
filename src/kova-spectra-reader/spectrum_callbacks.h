#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace ovra::io::algorithms {

// Receives one centroided spectrum: its id (a frame or a precursor) and three
// arrays of equal length in ascending m/z: the m/z values, the peak heights
// and the window sums at the peaks. The arrays belong to the caller and are
// valid only during the call.
using LineSpectrumCallback = std::function<void(std::int64_t id, std::span<const double> mz,
                                                std::span<const float> heights, std::span<const float> windowSums)>;

// Receives one summed profile: element k is the intensity of TOF index k.
// The array is valid only during the call.
using ProfileSpectrumCallback = std::function<void(std::int64_t id, std::span<const std::int32_t> intensities)>;

}  // namespace ovra::io::algorithms
