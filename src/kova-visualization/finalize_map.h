#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kova-visualization/image.h"
#include "kova-visualization/sum_image.h"
#include "kova-visualization/transformation.h"

namespace ovra::algorithm::kova_projections {

// Turns accumulated sums into mean intensities: cell (x, y) of the source is
// divided by the number of contributions of its column bin and of its row bin,
// transformed, and painted over the pixel spans of its two bins, so empty bins
// take the value of their nearest non-empty neighbour. Rows outside
// [rowLo, rowHi) past the outermost non-empty bins stay 0. The source is left
// as it is; every call makes a new image.
//
// Throws std::logic_error when the row range leaves the image.
std::shared_ptr<Image<float>> finalizeMap(const Image<float>& source, std::span<const std::int32_t> yCounts,
                                          std::span<const std::int32_t> xCounts, std::int32_t rowLo, std::int32_t rowHi,
                                          Transformation transformation);
std::shared_ptr<Image<float>> finalizeMap(const SumImage& source, std::span<const std::int32_t> yCounts,
                                          std::span<const std::int32_t> xCounts, std::int32_t rowLo, std::int32_t rowHi,
                                          Transformation transformation);

}  // namespace ovra::algorithm::kova_projections
