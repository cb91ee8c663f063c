/*
 * Checks that finalizeMap divides summed pixels by the counts of their column and row, transforms
 * the quotient and spreads filled bins over empty ones within a row range. Images are indexed (x,
 * y), and the row counts come before the column counts in the call.
 */
#include "kova-visualization/finalize_map.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace ovra::algorithm::kova_projections;
using ::testing::ElementsAreArray;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(FinalizeMap, RefusesRowRangesOutsideTheImage) {
  const Image<float> source(2, 4);
  // Two counts do not cover four rows, so the range has to be refused before any row's count is
  // read.
  const std::vector<std::int32_t> counts = {1, 1};
  for (const auto& rows : {std::pair{0, 5}, std::pair{-1, 4}})
    EXPECT_THAT([&] { finalizeMap(source, counts, counts, rows.first, rows.second, Transformation::None); },
                ThrowsMessage<std::logic_error>(StrEq("finalizeMap: range not inside image")));
}

// 12 / (2 * 3) gives 2 before the transformation. Below 1 the logarithm is replaced by value - 1,
// hence -0.5 for 0.5, and an unknown transformation leaves the quotient alone.
TEST(FinalizeMap, DividesByBothCountsThenTransforms) {
  const struct {
    float sum;
    std::int32_t xCount, yCount;
    Transformation transformation;
    float expected;
  } cases[] = {
      {12, 2, 3, Transformation::None, 2.0f},
      {12, 2, 3, Transformation::SquareRoot, static_cast<float>(std::sqrt(2.0))},
      {12, 2, 3, Transformation::Logarithm, static_cast<float>(std::log(2.0))},
      {0.5f, 1, 1, Transformation::Logarithm, -0.5f},
      {12, 2, 3, static_cast<Transformation>(7), 2.0f},
      // 70000 * 70000 does not fit 32 bits.
      {4.9e9f, 70000, 70000, Transformation::None, 1.0f},
  };
  for (const auto& c : cases) {
    Image<float> source(1, 1);
    source(0, 0) = c.sum;
    const std::vector<std::int32_t> xCounts = {c.xCount};
    const std::vector<std::int32_t> yCounts = {c.yCount};
    EXPECT_EQ((*finalizeMap(source, yCounts, xCounts, 0, 1, c.transformation))(0, 0), c.expected);
  }
}

TEST(FinalizeMap, FillsEmptyBinsFromTheirNeighboursInsideTheRowRange) {
  Image<float> source(5, 10);
  source(0, 2) = 4;
  source(0, 5) = 7;
  source(3, 2) = 40;
  source(3, 5) = 70;
  const std::vector<std::int32_t> xCounts = {1, 0, 0, 1, 0};
  const std::vector<std::int32_t> yCounts = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
  // Row 3 is filled from bin 2 although that bin lies below the range: the range limits which rows
  // are written, not which bins supply them.
  const auto result = finalizeMap(source, yCounts, xCounts, 3, 9, Transformation::None);
  // Columns 0 and 1 take bin 0, 2 to 4 bin 3; row 3 takes bin 2, rows 4 to 8 bin 5.
  const std::vector<float> low = {0, 0, 0, 4, 7, 7, 7, 7, 7, 0};
  const std::vector<float> high = {0, 0, 0, 40, 70, 70, 70, 70, 70, 0};
  for (std::size_t x = 0; x < 5; ++x) {
    // Reading ten floats onwards from (x, 0) relies on the image keeping the y values of one x
    // next to each other.
    const std::vector<float> column(&(*result)(x, 0), &(*result)(x, 0) + 10);
    EXPECT_THAT(column, ElementsAreArray(x < 2 ? low : high)) << "column " << x;
  }
  EXPECT_EQ(source(1, 4), 0.0f) << "the source stays as it was";
}

}  // namespace
