/*
 * Turns an image of sums into a picture of means without gaps at empty bins. Both finalizeMap
 * overloads run one template, which touches the source only through its width, height and element
 * access. It lists the non-empty bins of each axis, gives each a pixel span, and fills the
 * rectangle where two spans cross with a single value.
 */
#include "kova-visualization/finalize_map.h"

#include <algorithm>
#include <vector>

#include "kova-visualization/detail/helper.h"
#include "kova-visualization/pixel_spans.h"

namespace ovra::algorithm::kova_projections {

namespace {

// Parallel lists: counts[i] belongs to bin bins[i]. The bins ascend, as makePixelSpans needs, and
// no count is 0, so the mean can be divided by them.
struct NonEmptyBins {
  std::vector<std::int32_t> bins;
  std::vector<std::int64_t> counts;
};

NonEmptyBins nonEmptyBins(std::span<const std::int32_t> counts) {
  NonEmptyBins result;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    result.bins.push_back(static_cast<std::int32_t>(i));
    result.counts.push_back(counts[i]);
  }
  return result;
}

void paint(Image<float>& image, const PixelSpan& xSpan, const PixelSpan& ySpan, float value) {
  // A row span can come out reversed: row bins 2 and 8 with rowLo 7 give [7, 6), which std::fill
  // must not get.
  if (ySpan.end <= ySpan.start) return;
  for (std::int32_t x = xSpan.start; x < xSpan.end; ++x) {
    float* column = &image(static_cast<std::size_t>(x), 0);
    std::fill(column + ySpan.start, column + ySpan.end, value);
  }
}

template <class Source>
std::shared_ptr<Image<float>> finalizeSums(const Source& source, std::span<const std::int32_t> yCounts,
                                           std::span<const std::int32_t> xCounts, std::int32_t rowLo,
                                           std::int32_t rowHi, Transformation transformation) {
  if (rowLo < 0 || rowHi > source.height()) throwLogic("finalizeMap: range not inside image");
  // Fewer bins than pixels are fine, but more would let a bin index reach past the edge of the
  // source.
  if (xCounts.size() > static_cast<std::size_t>(source.width()) ||
      yCounts.size() > static_cast<std::size_t>(source.height()))
    throwLogic("finalizeMap: more bins than pixels");
  // Pixels start at 0 and keep it where no span reaches, which is the whole image when either axis
  // has no filled bin.
  auto result = std::make_shared<Image<float>>(source.width(), source.height());
  const NonEmptyBins xs = nonEmptyBins(xCounts);
  const NonEmptyBins ys = nonEmptyBins(yCounts);
  const std::vector<PixelSpan> xSpans = makePixelSpans(xs.bins, 0, source.width());
  const std::vector<PixelSpan> ySpans = makePixelSpans(ys.bins, rowLo, rowHi);
  for (std::size_t i = 0; i < xs.bins.size(); ++i) {
    for (std::size_t k = 0; k < ys.bins.size(); ++k) {
      // The count product is taken in 64 bits: two large bins overflow 32.
      const float mean = source(static_cast<std::size_t>(xs.bins[i]), static_cast<std::size_t>(ys.bins[k])) /
                         static_cast<float>(xs.counts[i] * ys.counts[k]);
      // The mean is transformed, not the sum: a sum of 120 with counts 3 and 4 gives 10, and that
      // 10 goes through the transformation.
      paint(*result, xSpans[i], ySpans[k], static_cast<float>(applyTransformation(transformation, mean)));
    }
  }
  return result;
}

}  // namespace

std::shared_ptr<Image<float>> finalizeMap(const Image<float>& source, std::span<const std::int32_t> yCounts,
                                          std::span<const std::int32_t> xCounts, std::int32_t rowLo, std::int32_t rowHi,
                                          Transformation transformation) {
  return finalizeSums(source, yCounts, xCounts, rowLo, rowHi, transformation);
}

std::shared_ptr<Image<float>> finalizeMap(const SumImage& source, std::span<const std::int32_t> yCounts,
                                          std::span<const std::int32_t> xCounts, std::int32_t rowLo, std::int32_t rowHi,
                                          Transformation transformation) {
  return finalizeSums(source, yCounts, xCounts, rowLo, rowHi, transformation);
}

}  // namespace ovra::algorithm::kova_projections
