/*
 * Tests how precursors are selected and how their rows are grouped, without opening a database.
 * One part compares the query text for each kind of selection; the other feeds rows by hand to a
 * PrecursorCollector, then checks the frame-to-precursor map and the accumulators from take(), and
 * which parents' calibrations were loaded on the way.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kova-spectra-reader/precursor_stripes.h"

namespace {

using ovra::io::algorithms::PrecursorCollector;
using ovra::io::algorithms::PrecursorRow;
using ovra::io::algorithms::StripeCalibration;
using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(PrecursorQuery, SelectsByListByTimeOrAll) {
  const std::string head =
      "SELECT  pre.Id, pre.Parent, fmmi.Frame, fmmi.ScanNumBegin, fmmi.ScanNumEnd, pre.ScanNumber FROM Precursors pre "
      "JOIN DromiFrameMsMsInfo fmmi ON fmmi.Precursor = pre.Id ";
  const std::string tail = " ORDER BY pre.Parent, fmmi.Frame, pre.Id";
  // The query is compared as text: an empty list still has to produce IN (), while an absent list
  // leaves the WHERE out. The last case gives both a list and a time range, and the time range
  // alone decides, so id 7 does not appear in the filter.
  const struct {
    std::optional<std::vector<std::int64_t>> ids;
    std::optional<std::pair<double, double>> time;
    std::string filter;
  } cases[] = {
      {std::nullopt, std::nullopt, ""},
      {std::vector<std::int64_t>{}, std::nullopt, " WHERE pre.Id IN ()"},
      {std::vector<std::int64_t>{7, -3, 9000000000}, std::nullopt, " WHERE pre.Id IN (7, -3, 9000000000)"},
      {std::vector<std::int64_t>{7}, std::pair{1.5, 20.0},
       " WHERE pre.Id IN (SELECT DISTINCT pre.Id FROM Precursors pre JOIN Frames f ON f.Id = pre.PARENT WHERE f.Time "
       "BETWEEN 1.500000 AND 20.000000)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ovra::io::algorithms::precursorQuery(c.ids, c.time), head + c.filter + tail) << c.filter;
}

class Collector : public ::testing::Test {
 protected:
  // The loader records each parent it is asked for and puts that parent's id in c0, so a test can
  // tell whose calibration a stripe holds. It captures this, so the fixture must outlive the
  // collector.
  PrecursorCollector collector(std::optional<std::vector<std::int64_t>> ids = std::nullopt) {
    return PrecursorCollector(ids, [this](std::int64_t parent) {
      parentsAsked.push_back(parent);
      auto calibration = std::make_shared<StripeCalibration>();
      calibration->c0 = static_cast<double>(parent);
      return calibration;
    });
  }
  std::vector<std::int64_t> parentsAsked;
};

TEST_F(Collector, OneStripePerPrecursorEndingAtItsLastFrame) {
  auto c = collector();
  // Query order: by parent, frame, id. Precursor 5 is fragmented in frames
  // 12, 13 and 15; precursor 6 only in 13.
  const PrecursorRow rows[] = {
      {5, 1, 12, 100, 200}, {5, 1, 13, 100, 200}, {6, 1, 13, 300, 340}, {5, 1, 15, 100, 200}, {9, 4, 14, 0, 10},
  };
  for (const auto& row : rows) c.add(row);
  const auto result = c.take();
  EXPECT_THAT(result.framesToPrecursors, ElementsAre(Pair(12, ElementsAre(5)), Pair(13, ElementsAre(5, 6)),
                                                     Pair(14, ElementsAre(9)), Pair(15, ElementsAre(5))));
  ASSERT_EQ(result.accumulators.size(), 3u);
  const auto& five = result.accumulators.at(5);
  EXPECT_EQ(five.lastFrameId(), 15);
  EXPECT_EQ(five.scanBegin(), 100u);
  EXPECT_EQ(five.scanEnd(), 200u);
  EXPECT_EQ(result.accumulators.at(6).lastFrameId(), 13);
  // Each precursor takes its own parent's calibration, asked for once per parent.
  EXPECT_EQ(five.calibration().c0, 1.0);
  EXPECT_EQ(result.accumulators.at(9).calibration().c0, 4.0);
  EXPECT_THAT(parentsAsked, ElementsAre(1, 4));
}

TEST_F(Collector, KeepsOnlyListedPrecursors) {
  // Id 42 has no row, which is no error. Precursors 5 and 7 are dropped without their parents 1
  // and 3 ever being looked up.
  auto c = collector(std::vector<std::int64_t>{6, 42});
  c.add({5, 1, 12, 100, 200});
  c.add({6, 2, 12, 300, 340});
  c.add({7, 3, 12, 0, 5});
  const auto result = c.take();
  EXPECT_THAT(result.framesToPrecursors, ElementsAre(Pair(12, ElementsAre(6))));
  EXPECT_EQ(result.accumulators.count(6), 1u);
  EXPECT_THAT(parentsAsked, ElementsAre(2));
}

TEST_F(Collector, RefusesAScanRangeThatChangesBetweenFrames) {
  // One row differs in its end and the other in its begin, so each bound is checked by itself.
  for (const PrecursorRow second : {PrecursorRow{5, 1, 13, 100, 201}, PrecursorRow{5, 1, 13, 99, 200}}) {
    auto c = collector();
    c.add({5, 1, 12, 100, 200});
    EXPECT_THAT(
        [&] { c.add(second); },
        ThrowsMessage<std::runtime_error>(StrEq(
            "Invalid data, precursor scan ranges have to be identical for every frame, mismatch for precursor 5")));
  }
}

}  // namespace
