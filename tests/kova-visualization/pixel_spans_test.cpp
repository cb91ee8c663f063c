#include "kova-visualization/pixel_spans.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ovra::algorithm::kova_projections::makePixelSpans;
using ovra::algorithm::kova_projections::PixelSpan;

TEST(PixelSpans, ShareThePixelsAmongTheNonEmptyBins) {
  const struct {
    std::vector<std::int32_t> bins;
    std::int32_t lo, hi;
    std::vector<PixelSpan> spans;
  } cases[] = {
      {{}, 0, 10, {}},
      {{2, 5, 8}, 0, 10, {{0, 4}, {4, 7}, {7, 10}}},
      // Adjacent bins split at the upper one.
      {{3, 4}, 0, 6, {{0, 4}, {4, 6}}},
      {{4}, 2, 9, {{2, 9}}},
      // A one-bin gap goes to the lower bin, an even gap splits in the middle.
      {{0, 2, 5}, 0, 6, {{0, 2}, {2, 4}, {4, 6}}},
      // The range bounds only the outer ends.
      {{2, 5}, 3, 9, {{3, 4}, {4, 9}}},
  };
  for (const auto& c : cases) EXPECT_EQ(makePixelSpans(c.bins, c.lo, c.hi), c.spans);
}

}  // namespace
