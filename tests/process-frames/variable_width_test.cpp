/*
 * Checks the table that variableWidth builds, which splits the indices from 0 into contiguous
 * entries of growing odd width. setWidths builds it for n indices, and indexForIndex then finds
 * the entry that holds an index, so a non-empty build has to come first.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "process-frames/algorithm/variable_width.h"

namespace {

using ovra::algorithm::variableWidth;
using ovra::algorithm::WidthEntry;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Rows are begin, end and width, with the end inclusive.
std::vector<std::vector<std::uint64_t>> tableOf(std::uint64_t n, double indexOffset, double resolution) {
  variableWidth widths;
  widths.setWidths(n, indexOffset, resolution, 1.0);
  std::vector<std::vector<std::uint64_t>> rows;
  for (const WidthEntry& e : widths.entries()) rows.push_back({e.begin, e.end, e.width});
  return rows;
}

TEST(VariableWidth, EmptyTableRefusesLookup) {
  variableWidth widths;
  widths.setWidths(0, 0.0, 15000.0, 1.0);
  EXPECT_TRUE(widths.empty());
  EXPECT_THAT([&] { widths.indexForIndex(0); },
              ThrowsMessage<std::invalid_argument>(StrEq("variableWidth must not be empty")));
}

TEST(VariableWidth, BuildsContiguousOddWidths) {
  using Rows = std::vector<std::vector<std::uint64_t>>;
  // The rows fit an end of 2 * width * resolution + offset, rounded down. With offset -10 and
  // resolution 1, widths 1 and 3 end at -8 and -4 and drop out, and width 5 ends at 0.
  const struct {
    std::uint64_t n;
    double indexOffset, resolution;
    Rows rows;
  } cases[] = {
      {150001, 0.0, 15000.0, {{0, 30000, 1}, {30001, 90000, 3}, {90001, 150000, 5}}},
      // A negative offset skips the widths whose interval would end below 0.
      {6, -10.0, 1.0, {{0, 0, 5}, {1, 4, 7}, {5, 8, 9}}},
      // Widths whose interval would be empty are left out.
      {3, 0.0, 0.1, {{0, 0, 1}, {1, 1, 5}, {2, 2, 11}}},
  };
  for (const auto& c : cases) EXPECT_EQ(tableOf(c.n, c.indexOffset, c.resolution), c.rows) << c.n;
}

TEST(VariableWidth, LookupFindsTheHoldingEntryAndClampsAtTheEnd) {
  variableWidth widths;
  widths.setWidths(150001, 0.0, 15000.0, 1.0);
  // Probes both sides of each change, then an index far past the table, which gets the last width.
  const struct {
    std::uint64_t index, width;
  } cases[] = {{0, 1}, {30000, 1}, {30001, 3}, {90000, 3}, {90001, 5}, {1000000000, 5}};
  for (const auto& c : cases) EXPECT_EQ(widths.indexForIndex(c.index).width, c.width) << c.index;
}

TEST(VariableWidth, MaximumWidthIsTheLastThatMayCover) {
  // With resolution 0.5 the interval of width w ends at index w.
  EXPECT_EQ(tableOf(200, 0.0, 0.5).back(), (std::vector<std::uint64_t>{198, 199, 199}));
  // Width 201 reaches index 201, enough for 202 indices; one more index makes the build throw.
  EXPECT_EQ(tableOf(202, 0.0, 0.5).back(), (std::vector<std::uint64_t>{200, 201, 201}));
  variableWidth widths;
  widths.setWidths(10, 0.0, 0.5, 1.0);
  EXPECT_THAT([&] { widths.setWidths(203, 0.0, 0.5, 1.0); },
              ThrowsMessage<std::runtime_error>(StrEq("setWidths() reached maximum width.")));
  // The five entries are widths 1, 3, 5, 7 and 9, which cover indices 0 to 9.
  EXPECT_EQ(widths.entries().size(), 5u) << "a failed build keeps the previous table";
}

TEST(VariableWidth, UnboundedResolutionGivesOneEntryForEverything) {
  // Width 1 never runs out here, so the entry reaches the largest 64-bit index whatever n is.
  EXPECT_EQ(tableOf(1000, 0.0, std::numeric_limits<double>::infinity()),
            (std::vector<std::vector<std::uint64_t>>{{0, std::numeric_limits<std::uint64_t>::max(), 1}}));
}

}  // namespace
