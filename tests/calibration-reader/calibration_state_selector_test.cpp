/*
 * Checks which calibration state a CalibrationStateSelector picks from a recalibration database:
 * the one named by a key, or the first or latest one, optionally limited by source and
 * completeness. The tests edit recalibration_ in memory; database() then writes it to the scratch
 * folder and opens the result, so edits must come before that call. A selector without a key that
 * demands complete states needs setAnalysisInfo before getUUID, which choose takes care of.
 * Selectors that have a key or accept incomplete states can call getUUID directly. Failures are
 * compared by their full message.
 */
#include "calibration-reader/calibration_state_selector.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-reader/recalibration_fixture.h"

namespace {

using calibration_test::completeState;
using calibration_test::kFrameCount;
using calibration_test::stateKey;
using ovra::io::calibration::CalibrationStateSelector;
using ovra::io::calibration::makeCalibrationStateSelectorForKey;
using ovra::io::calibration::makeDefaultCalibrationStateSelector;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Mode = CalibrationStateSelector::SelectionMode;

// Joins the fixture's recalibration_ and database() to a selector. A test fills
// recalibration_.states first and then calls choose, which writes the file again on every call, so
// one test can choose several times from the same states.
class SelectorTest : public ::testing::Test, public calibration_test::RecalibrationFixture {
 protected:
  // The choice for a positive-only frame analysis of kFrameCount frames.
  std::string choose(CalibrationStateSelector selector, bool hasNegative = false, bool needsMobility = true) {
    // The selector was passed by value, so the analysis info set here stays in this copy and does
    // not reach the caller's object.
    selector.setAnalysisInfo(kFrameCount, true, hasNegative, needsMobility);
    return selector.getUUID(*database());
  }
};

TEST(SelectionMode, FollowsKeyOrderAndCompleteness) {
  const struct {
    std::optional<std::string> key;
    bool latest;
    std::optional<std::string> source;
    bool acceptIncomplete;
    int kind;
    bool needsAnalysisInfo;
  } cases[] = {
      {std::nullopt, false, "s", false, Mode::kFirst, true},
      {std::nullopt, false, std::nullopt, true, Mode::kFirst, false},
      {std::nullopt, true, "s", false, Mode::kLatestComplete, true},
      {std::nullopt, true, std::nullopt, true, Mode::kLatest, false},
      {"k", false, "s", false, Mode::kExplicitKey, false},
  };
  // No database is needed, as the mode follows from the constructor arguments alone. In the last
  // row the key takes precedence: the source "s" is dropped, and no analysis info is needed
  // although incomplete states are not accepted.
  for (const auto& c : cases) {
    const CalibrationStateSelector selector(c.key, c.latest, c.source, c.acceptIncomplete);
    const Mode mode = selector.getSelectionMode();
    EXPECT_EQ(mode.kind, c.kind);
    EXPECT_EQ(mode.key, c.key);
    EXPECT_EQ(mode.source, c.key ? std::nullopt : c.source);
    EXPECT_EQ(selector.needsAnalysisInfo(), c.needsAnalysisInfo);
  }
  EXPECT_EQ(makeDefaultCalibrationStateSelector().getSelectionMode().kind, Mode::kLatestComplete);
  EXPECT_EQ(makeCalibrationStateSelectorForKey("k").getSelectionMode().kind, Mode::kExplicitKey);
}

TEST_F(SelectorTest, AKeyMustNameExactlyOneState) {
  recalibration_.states = {completeState(1), completeState(2), completeState(3)};
  // An apostrophe would end a quoted SQL literal early, so this key can be found only if the
  // lookup keeps it intact as a value.
  recalibration_.states[0].key = "it's";
  // States 2 and 3 now share the key state-2. It names two rows and is refused with the same
  // message as state-4, which names none.
  recalibration_.states[2].key = stateKey(2);
  auto db = database();
  EXPECT_EQ(makeCalibrationStateSelectorForKey("it's").getUUID(*db), "it's");
  for (const std::string& key : {stateKey(2), stateKey(4), std::string("x' OR '1'='1")})
    EXPECT_THAT([&] { makeCalibrationStateSelectorForKey(key).getUUID(*db); },
                ThrowsMessage<std::runtime_error>(StrEq("Calibration state [" + key + "] does not exist")));
}

TEST_F(SelectorTest, TakesTheNewestOrOldestCompleteState) {
  recalibration_.states = {completeState(1), completeState(2), completeState(3)};
  EXPECT_EQ(choose(makeDefaultCalibrationStateSelector()), stateKey(3));
  EXPECT_EQ(choose(CalibrationStateSelector(std::nullopt, false, std::nullopt, false)), stateKey(1));
}

TEST_F(SelectorTest, FrameCalibratorsMustMapEveryFrame) {
  // Builds a state that depends on its frame calibrators: with the positive reference removed,
  // only the frame mapping can make it complete.
  const auto withFrameMapping = [](std::int64_t id, std::map<std::int64_t, std::int64_t> mapping) {
    auto state = completeState(id);
    state.hasFrameCalibrators = true;
    state.positiveReferenceCalibratorId = std::nullopt;
    state.frameCalibrations = {kova_test::MzCalibration{}};
    state.frameCalibrationOfFrame = std::move(mapping);
    return state;
  };
  // The default selector prefers the newest state, so both newer ones must be ruled out before
  // state 1 wins. State 3 has as many rows as kFrameCount, which shows that comparing the number
  // of rows is not enough.
  recalibration_.states = {
      withFrameMapping(1, {{1, 1}, {2, 1}, {3, 1}}), withFrameMapping(2, {{1, 1}, {2, 1}}),  // frame 3 missing
      withFrameMapping(3, {{1, 1}, {2, 1}, {4, 1}}),  // three rows, but not frames 1 to 3
  };
  EXPECT_EQ(choose(makeDefaultCalibrationStateSelector()), stateKey(1));
}

TEST_F(SelectorTest, ReferencesMustCoverThePolaritiesOfTheAnalysis) {
  recalibration_.states = {completeState(1), completeState(2)};
  // State 1 now covers both polarities but is older than state 2, so it wins only when the
  // analysis also has negative frames.
  recalibration_.states[0].negativeReferenceCalibratorId = 1;
  // State 2 has no negative reference: it serves positive-only analyses.
  EXPECT_EQ(choose(makeDefaultCalibrationStateSelector(), false), stateKey(2));
  EXPECT_EQ(choose(makeDefaultCalibrationStateSelector(), true), stateKey(1));
}

TEST_F(SelectorTest, OnlyFrameAnalysesNeedMobilityForEveryFrame) {
  recalibration_.states = {completeState(1), completeState(2)};
  // Only frame 3 loses its mobility calibration while frames 1 and 2 keep theirs, so a single gap
  // rules state 2 out for a frame analysis.
  recalibration_.states[1].mobilityCalibrationOfFrame.erase(kFrameCount);
  EXPECT_EQ(choose(makeDefaultCalibrationStateSelector(), false, true), stateKey(1));
  EXPECT_EQ(choose(makeDefaultCalibrationStateSelector(), false, false), stateKey(2));
}

TEST_F(SelectorTest, ASourceRestrictsTheChoice) {
  recalibration_.states = {completeState(1), completeState(2), completeState(3)};
  recalibration_.states[0].source = "it's";
  // The newest state has no source and so matches no requested one. State 2 keeps the source that
  // completeState leaves in place.
  recalibration_.states[2].source = std::nullopt;
  const auto complete = [](const std::string& source) {
    return CalibrationStateSelector(std::nullopt, true, source, false);
  };
  EXPECT_EQ(choose(complete("it's")), stateKey(1));
  EXPECT_EQ(choose(complete("recalibration")), stateKey(2));
  // The source must also filter when incomplete states are accepted, where no analysis info is
  // set.
  EXPECT_EQ(CalibrationStateSelector(std::nullopt, true, "it's", true).getUUID(*database()), stateKey(1));
  EXPECT_THAT([&] { choose(complete("x' OR '1'='1")); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Found no complete latest calibration state with source 'x' OR '1'='1'")));
}

TEST_F(SelectorTest, AcceptingIncompleteStatesTakesAnyState) {
  recalibration_.states = {completeState(1), completeState(2)};
  // Without any mobility mapping neither state is complete for a frame analysis. The default
  // selector at the end confirms this by finding nothing.
  recalibration_.states[0].mobilityCalibrationOfFrame.clear();
  recalibration_.states[1].mobilityCalibrationOfFrame.clear();
  auto db = database();
  EXPECT_EQ(CalibrationStateSelector(std::nullopt, true, std::nullopt, true).getUUID(*db), stateKey(2));
  EXPECT_EQ(CalibrationStateSelector(std::nullopt, false, std::nullopt, true).getUUID(*db), stateKey(1));
  EXPECT_THAT([&] { choose(makeDefaultCalibrationStateSelector()); },
              ThrowsMessage<std::runtime_error>(StrEq("Found no complete latest calibration state")));
}

TEST_F(SelectorTest, NamesWhatItFoundNothingOf) {
  const struct {
    bool latest;
    std::optional<std::string> source;
    const char* message;
  } cases[] = {
      {true, std::nullopt, "Found no latest calibration state"},
      {false, std::nullopt, "Found no first calibration state"},
      {true, "S", "Found no latest calibration state with source 'S'"},
  };
  // No states were added to recalibration_, so every search in this test comes back empty.
  auto db = database();
  for (const auto& c : cases)
    EXPECT_THAT([&] { CalibrationStateSelector(std::nullopt, c.latest, c.source, true).getUUID(*db); },
                ThrowsMessage<std::runtime_error>(StrEq(c.message)));
  // The missing frame count is reported before the search result: the source "S" matches nothing
  // here, yet the message does not mention it.
  EXPECT_THAT(
      [&] { CalibrationStateSelector(std::nullopt, false, "S", false).getUUID(*db); },
      ThrowsMessage<std::runtime_error>(StrEq("Failed to set Analysis Info frame count before calling getUUID")));
  CalibrationStateSelector noPolarity = makeDefaultCalibrationStateSelector();
  noPolarity.setAnalysisInfo(kFrameCount, false, false, true);
  EXPECT_THAT([&] { noPolarity.getUUID(*db); },
              ThrowsMessage<std::runtime_error>(StrEq("Failed to set Analysis Info polarity before calling getUUID")));
  // The second call replaces the analysis info of the same selector. With a polarity set, getUUID
  // passes its checks and fails only because there are no states.
  noPolarity.setAnalysisInfo(kFrameCount, true, false, true);
  EXPECT_THAT([&] { noPolarity.getUUID(*db); },
              ThrowsMessage<std::runtime_error>(StrEq("Found no complete latest calibration state")));
}

}  // namespace
