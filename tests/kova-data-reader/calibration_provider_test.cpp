/*
 * Checks which mass and mobility calibration a reader hands out for a frame, depending on
 * pressure, on the strategy and on a recalibration stored beside the analysis. Tests write a small
 * analysis, open it through MoxReader and read the choice off a converted value. Without a usable
 * recalibration state the instrument's calibration applies and the strategy decides on pressure
 * compensation; with one, the state's mobility calibration is used as it is. The state and the
 * pressure reference are settled once for each reader, so a test that changes the analysis opens a
 * new one.
 */
#include "kova-data-reader/calibration_provider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "foundation/diagnostics/data_errors.h"
#include "kova-data-reader/frame_info_cache.h"
#include "kova-data-reader/mox_reader.h"
#include "kova-data-reader/qel_reader.h"

namespace ovra::io::kova {
namespace {

using io::calibration::CalibrationStateSelector;
using io::calibration::makeCalibrationStateSelectorForKey;
using io::calibration::makeDefaultCalibrationStateSelector;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using Strategy = PressureCompensationStrategy;

// The stored mobility calibration gives 1/K0 = v / 125; compensated with X it
// gives X v / 125, so at 100 V the plain value is 0.8 and X shows as 0.8 X.
constexpr double kVoltage = 100.0;
// 100 / 125. Expected values are this number times X.
constexpr double kPlain = 0.8;

// Frame 1 at pressure 2.0, frame 2 at 3.0; the stored reference (both
// polarities) is 2.5 with 50 % per unit of pressure.
kova_test::Analysis twoFramesAtPressures(std::optional<double> first = 2.0, std::optional<double> second = 3.0) {
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {{{10, 5}}};
  analysis.frames.emplace_back().scans = {{{10, 5}}};
  analysis.frames[0].pressure = first;
  analysis.frames[1].pressure = second;
  return analysis;
}

// A state counts as complete only if it covers the frames of the analysis. Passing a smaller count
// than the analysis has makes an incomplete one.
kova_test::RecalibrationState completeState(std::int64_t id, const std::string& key, std::int64_t frames = 2) {
  kova_test::RecalibrationState state;
  state.id = id;
  state.key = key;
  kova_test::mapAllFrames(state, frames);
  return state;
}

class CalibrationProviderTest : public test::AnalysisFixture {
 protected:
  // Write the analysis first: the reader looks for the recalibration and the pressure reference
  // while it is being constructed.
  MoxReader open(Strategy strategy, std::optional<CalibrationStateSelector> selector = std::nullopt) {
    return MoxReader(folder_.string(), std::move(selector), std::nullopt, strategy);
  }
  double oneOverK0(Strategy strategy, std::int64_t frame,
                   std::optional<CalibrationStateSelector> selector = std::nullopt) {
    // The temporary reader lives until the end of this expression, so the conversion is done
    // before the database closes and the next case can rewrite the folder.
    return open(strategy, std::move(selector)).getMobTrafo(frame)->voltageToOneOverK0(kVoltage);
  }
};

TEST_F(CalibrationProviderTest, PressureCompensationStrategies) {
  // X = 1 - (p - reference) * factor / 100.
  const struct {
    const char* name;
    Strategy strategy;
    // Schema 3.5 has no pressure column, 3.6 has one. Without the column only the fallback
    // strategy still finds a pressure, in a property of the frame.
    int schemaMinor;
    bool storedReference;
    // Frame 2 stays at 3.0 in every case; only frame 1 varies, which matters for the global
    // strategy and for the fallback reference.
    std::optional<double> firstPressure;
    std::int64_t frame;
    double expectedX;
  } cases[] = {
      {"none", Strategy::None, 6, true, 2.0, 2, 1.0},
      // Frame 1's 2.0 against 2.5: X = 1.25 for every frame.
      {"global", Strategy::AnalysisGlobal, 6, true, 2.0, 2, 1.25},
      {"global without pressure column", Strategy::AnalysisGlobal, 5, true, 2.0, 2, 1.0},
      {"global, frame 1 without pressure", Strategy::AnalysisGlobal, 6, true, std::nullopt, 2, 1.0},
      // Frame 2's own 3.0 against 2.5: X = 0.75.
      {"per frame", Strategy::PerFrame, 6, true, 2.0, 2, 0.75},
      {"per frame without pressure column", Strategy::PerFrame, 5, true, 2.0, 2, 1.0},
      {"per frame without reference", Strategy::PerFrame, 6, false, 2.0, 2, 1.0},
      {"fallback with reference", Strategy::PerFrameWithFallback, 6, true, 2.0, 2, 0.75},
      {"fallback, funnel property", Strategy::PerFrameWithFallback, 5, true, 2.0, 2, 0.75},
      // Frame 1's 2.0 becomes the reference, factor 50: X = 0.5 for frame 2, 1
      // for frame 1.
      {"fallback reference", Strategy::PerFrameWithFallback, 6, false, 2.0, 2, 0.5},
      {"fallback reference for frame 1", Strategy::PerFrameWithFallback, 6, false, 2.0, 1, 1.0},
      {"fallback reference, funnel property", Strategy::PerFrameWithFallback, 5, false, 2.0, 2, 0.5},
      {"fallback without frame 1 pressure", Strategy::PerFrameWithFallback, 6, false, std::nullopt, 2, 1.0},
      {"fallback without frame 1 funnel", Strategy::PerFrameWithFallback, 5, false, std::nullopt, 2, 1.0},
  };
  for (const auto& c : cases) {
    auto analysis = twoFramesAtPressures(c.firstPressure);
    analysis.schemaMinor = c.schemaMinor;
    // Removes the stored reference, so that PerFrame leaves the calibration alone and the fallback
    // strategy has to derive a reference from frame 1.
    if (!c.storedReference) analysis.calibrationInfo.clear();
    write(analysis);
    // Global: X = 1 - (2.0 - 2.5) * 50 / 100 = 1.25 and 1/K0 = 1.0. Per frame: X = 1 - (3.0 - 2.5)
    // * 50 / 100 = 0.75 and 1/K0 = 0.6. With frame 1 as reference: X = 1 - (3.0 - 2.0) * 50 / 100
    // = 0.5 and 1/K0 = 0.4.
    EXPECT_DOUBLE_EQ(oneOverK0(c.strategy, c.frame), kPlain * c.expectedX) << c.name;
  }
}

TEST_F(CalibrationProviderTest, FallbackReferenceIsLookedUpOnce) {
  auto analysis = twoFramesAtPressures(std::nullopt);
  // With neither a stored reference nor a pressure for frame 1, the fallback finds nothing and
  // frame 2 stays uncompensated.
  analysis.calibrationInfo.clear();
  write(analysis);
  const auto reader = open(Strategy::PerFrameWithFallback);
  EXPECT_DOUBLE_EQ(reader.getMobTrafo(2)->voltageToOneOverK0(kVoltage), kPlain);
  // Frame 1 gains a pressure now; the reader has already looked.
  reader.getDatabase()->execUpdate("UPDATE Frames SET Pressure = 2.0 WHERE Id = 1");
  // A new lookup that saw 2.0 would give X = 0.5 and 0.4 here. Keeping the first answer means that
  // a frame's calibration does not depend on when it is asked for.
  EXPECT_DOUBLE_EQ(reader.getMobTrafo(2)->voltageToOneOverK0(kVoltage), kPlain);
}

TEST_F(CalibrationProviderTest, FailedPressureReferenceLookupFailsTheOpen) {
  auto analysis = twoFramesAtPressures();
  analysis.extraSql = {"DROP TABLE CalibrationInfo"};
  write(analysis);
  // Without compensation the reference table is not needed, so its absence goes unnoticed. The
  // other strategy reads it while opening, and the error comes then rather than with the first
  // frame.
  EXPECT_NO_THROW(open(Strategy::None));
  EXPECT_THAT([&] { open(Strategy::PerFrame); },
              ThrowsMessage<CorruptDataError>(HasSubstr("SQLite error retrieving calibration info "
                                                        "MobilitiyReferencePressure / +: ")));
}

TEST_F(CalibrationProviderTest, InstrumentCalibrationIgnoresTheReferenceFlag) {
  auto analysis = twoFramesAtPressures();
  // The changed t1 and dC1 are meant to let a difference between frame and reference show; the
  // results have to be equal in spite of them.
  analysis.frames[1].t1 = 27.0;
  analysis.mzCalibrations[0].dC1 = 3.0;
  write(analysis);
  const auto reader = open(Strategy::None);
  for (const std::int64_t frame : {1, 2}) {
    const auto plain = reader.getMzTrafo(frame, false);
    const auto reference = reader.getMzTrafo(frame, true);
    const auto instrument = reader.getInstrumentMzTrafo(frame);
    for (const double index : {100.0, 250000.5})
      EXPECT_EQ(reference->DIndexToMass(index), plain->DIndexToMass(index)) << frame;
    EXPECT_EQ(instrument->DIndexToMass(100.0), plain->DIndexToMass(100.0));
  }
}

TEST_F(CalibrationProviderTest, MissingOrUnreadableRecalibrationFallsBack) {
  auto analysis = twoFramesAtPressures();
  write(analysis);
  // The default selector takes what there is and settles for no state. An explicit key asks for
  // one particular state, so its absence is an error.
  EXPECT_FALSE(open(Strategy::None, makeDefaultCalibrationStateSelector()).hasRecalibratedState());
  EXPECT_THAT([&] { open(Strategy::None, makeCalibrationStateSelectorForKey("abc")); },
              ThrowsMessage<CalibrationStateError>(StrEq("Requested uuid abc not found in calibration.sqlite")));

  analysis.recalibration.emplace();
  analysis.recalibration->states = {completeState(1, "state-1")};
  // The state is there and complete, but the file's schema version keeps it from being read. To
  // the caller this looks the same as a missing file.
  analysis.recalibration->metadata["SchemaVersionMajor"] = "2";
  write(analysis);
  const auto fallback = open(Strategy::None, makeDefaultCalibrationStateSelector());
  EXPECT_FALSE(fallback.hasRecalibratedState());
  // After the fallback the selector is dropped, so a reader opened from this information does not
  // search for a state again.
  EXPECT_EQ(fallback.copyInformation().selector, std::nullopt);
  EXPECT_THAT([&] { open(Strategy::None, makeCalibrationStateSelectorForKey("state-1")); },
              ThrowsMessage<CalibrationStateError>(StrEq("Requested uuid state-1 not found in calibration.sqlite")));
}

TEST_F(CalibrationProviderTest, RecalibrationStateIsUsedAndRemembered) {
  auto analysis = twoFramesAtPressures();
  analysis.recalibration.emplace();
  // Maps only the first of the two frames, so the state with the highest id must be passed over.
  auto incomplete = completeState(3, "state-3", 1);
  analysis.recalibration->states = {completeState(1, "state-1"), completeState(2, "state-2"), incomplete};
  // Belongs to state-2. The other states keep their own value, so the mobility shows which state
  // was chosen.
  analysis.recalibration->states[1].mobilityCalibrations[0].c[7] = 250.0;
  write(analysis);

  // The newest complete state is 2; its mobility calibration (1/K0 = v / 250)
  // is used as stored, whatever the strategy.
  const auto reader = open(Strategy::PerFrame, makeDefaultCalibrationStateSelector());
  EXPECT_TRUE(reader.hasRecalibratedState());
  EXPECT_EQ(reader.getCalibrationStateUUID(), std::string("state-2"));
  // 100 / 250 = 0.4. Compensation for frame 2's pressure would multiply this by 0.75 and give 0.3.
  EXPECT_DOUBLE_EQ(reader.getMobTrafo(2)->voltageToOneOverK0(kVoltage), 0.4);

  const auto& selector = reader.copyInformation().selector;
  ASSERT_TRUE(selector);
  const auto mode = selector->getSelectionMode();
  // The reader was opened with the default selector but passes on the key it settled on, so a copy
  // gets the same state even if a newer one has been added in the meantime.
  EXPECT_EQ(mode.kind, CalibrationStateSelector::SelectionMode::kExplicitKey);
  EXPECT_EQ(mode.key, std::string("state-2"));

  const auto copy = open(reader.copyInformation().strategy, reader.copyInformation().selector);
  EXPECT_EQ(copy.getCalibrationStateUUID(), std::string("state-2"));
}

TEST_F(CalibrationProviderTest, AnyPolarityButPlusCountsAsNegativeWhenChoosingAState) {
  // The state has a positive reference only, so it is complete only for an
  // analysis without negative frames.
  const struct {
    // Stricter than FrameInfoCache, where only "-" is negative: here an empty text, NULL and a
    // trailing blank all make the frame count as negative.
    std::optional<std::string> secondPolarity;
    bool recalibrated;
  } cases[] = {{"+", true}, {"-", false}, {"", false}, {std::nullopt, false}, {"+ ", false}};
  for (const auto& c : cases) {
    auto analysis = twoFramesAtPressures();
    analysis.frames[1].polarity = c.secondPolarity;
    analysis.recalibration.emplace();
    analysis.recalibration->states = {completeState(1, "state-1")};
    write(analysis);
    EXPECT_EQ(open(Strategy::None, makeDefaultCalibrationStateSelector()).hasRecalibratedState(), c.recalibrated)
        << c.secondPolarity.value_or("NULL");
  }
}

TEST_F(CalibrationProviderTest, FrameCalibratorsOrTheCompensatedReference) {
  auto analysis = twoFramesAtPressures();
  analysis.frames[1].t1 = 27.0;
  analysis.recalibration.emplace();
  auto state = completeState(1, "state-1");
  state.hasFrameCalibrators = true;
  state.referenceCalibrations[0].dC1 = 3.0;
  state.frameCalibrations = {kova_test::MzCalibration{.c = {310.0, 390625.0, 5e-4, 0.0, 0.0}}};
  // completeState already mapped the frames, but before the flag and the frame calibration were
  // set, so the mapping has to be made again.
  kova_test::mapAllFrames(state, 2);
  analysis.recalibration->states = {state};
  write(analysis);

  const auto reader = open(Strategy::None, makeDefaultCalibrationStateSelector());
  // Stops here if the state was refused; the comparisons below would otherwise run on the
  // instrument's calibration alone.
  ASSERT_TRUE(reader.hasRecalibratedState());
  const auto frame = reader.getMzTrafo(2, false);
  const auto instrument = reader.getInstrumentMzTrafo(2);
  // The frame calibration's time offset 310 in place of 300 moves every mass.
  EXPECT_NE(frame->DIndexToMass(1000.0), instrument->DIndexToMass(1000.0));
  // Asked for the reference, the frame's own calibration serves at the
  // frame's temperatures.
  EXPECT_EQ(reader.getMzTrafo(2, true)->DIndexToMass(1000.0), frame->DIndexToMass(1000.0));
  EXPECT_NE(reader.getReferenceMzTrafo(false), nullptr);
  // Both results are alive while they are compared, so unequal addresses prove two separate
  // objects.
  EXPECT_NE(reader.getReferenceMzTrafo(false), reader.getReferenceMzTrafo(false)) << "copies, not the cached one";
}

TEST_F(CalibrationProviderTest, SpectrumOnlyAnalysisBuildsNoPressureState) {
  kova_test::QelAnalysis analysis;
  analysis.frames.emplace_back().positions = {100.0};
  analysis.frames.back().intensities = {1.0f};
  analysis.frames.back().widths = {0.5f};
  write(analysis);
  // The provider is built by hand because MoxReader opens only MOX analyses. It gets a strategy
  // that would need a pressure reference, yet construction has to succeed.
  const DataHolder holder(folder_.string(), false);
  const FrameInfoCache frames(holder);
  // The explicit return type keeps a reference to the cached entry; a deduced one would copy it.
  // The lambda refers to frames, which is declared before the provider and so outlives it.
  const auto getFrameInfo = [&](std::int64_t id) -> const detail::FrameInfo& { return frames.getFrameInfo(id); };
  const CalibrationProvider provider(folder_.string(), holder, std::nullopt, Strategy::PerFrameWithFallback,
                                     getFrameInfo);
  EXPECT_THAT([&] { provider.getMobTrafo(1); },
              ThrowsMessage<std::runtime_error>(StrEq("Mobility calibration is not supported.")));
  // A missing callback is refused at construction, even with a strategy that needs no pressure,
  // rather than at the first frame lookup.
  EXPECT_THAT([&] { CalibrationProvider(folder_.string(), holder, std::nullopt, Strategy::None, nullptr); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null getFrameInfo")));
}

}  // namespace
}  // namespace ovra::io::kova
