/*
 * Exercises the SQLite calibration reader against databases made for each test. A test edits an
 * in-memory description of calibration states, open() writes it to a scratch folder and builds a
 * reader for one state key, and the getters are then checked for values or exact error texts.
 * Edits therefore have to come before open(). Several tests separate what already fails when the
 * reader is built from what fails only when a calibration is asked for.
 */
#include "calibration-reader/calibration_reader_sqlite_impl.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"
#include "calibration-reader/recalibration_fixture.h"
#include "foundation/diagnostics/data_errors.h"

namespace {

namespace core = ovra::calibration;
using calibration_test::completeState;
using calibration_test::stateKey;
using ovra::io::calibration::CalibrationReaderSqliteImpl;
using ovra::io::calibration::CorruptDataError;
using ovra::io::calibration::createCalibrationReaderSqlite;
using ovra::io::calibration::makeCalibrationStateSelectorForKey;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The cast is to a reference, so constants of another kind throw std::bad_cast instead of giving
// null. The result refers into the object the shared_ptr owns; a caller that uses it beyond one
// expression has to keep that pointer, as the tests do with their constants variables.
const core::ICalibrationConstantsFunctionalTOF1& tof1(const std::shared_ptr<core::ICalibrationConstantsFunctional>& c) {
  return dynamic_cast<const core::ICalibrationConstantsFunctionalTOF1&>(*c);
}

const core::ICalibrationConstantsFunctionalTemperatureCompensation& temperatureConstants(
    const std::shared_ptr<core::ICalibrationConstantsFunctional>& constants) {
  return dynamic_cast<const core::ICalibrationConstantsFunctionalTemperatureCompensation&>(*constants);
}

// The reader takes Boost paths, while the fixture and the tests work with std::filesystem.
boost::filesystem::path boostPath(const std::filesystem::path& path) { return boost::filesystem::path(path.string()); }

// Sets the id, the model and the first coefficient; the other fields keep the defaults of the row
// type. In these tests model 1 is loaded as time-of-flight, 2 as its zuv variant and 3 as ion
// trap, 4 and 5 are the two FTMS models refused as references, and 9 is unknown.
kova_test::MzCalibration mzCalibration(std::int64_t id, int modelType, double c0) {
  kova_test::MzCalibration row;
  row.id = id;
  row.modelType = modelType;
  row.c[0] = c0;
  return row;
}

class RecalibrationReaderTest : public ::testing::Test, public calibration_test::RecalibrationFixture {
 protected:
  RecalibrationReaderTest() { recalibration_.states = {completeState(1)}; }

  // Writes the description before each construction, so a test that opens two states stores the
  // same data twice. Errors of the constructor reach the caller, because it is used here directly
  // and not through the factory function.
  std::unique_ptr<CalibrationReaderSqliteImpl> open(const std::string& key = stateKey(1)) {
    write();
    return std::make_unique<CalibrationReaderSqliteImpl>(boostPath(scratch_.path()),
                                                         makeCalibrationStateSelectorForKey(key));
  }

  // Fetch this anew after adding to states, as a push_back may move the elements and leave an
  // older reference dangling.
  kova_test::RecalibrationState& state() { return recalibration_.states[0]; }

  // State 1 with its own m/z calibration for frames 1 (id 1) and 5 (id 2).
  void useFrameCalibrators() {
    state().hasFrameCalibrators = true;
    state().frameCalibrations = {mzCalibration(1, 1, 310.0), mzCalibration(2, 1, 320.0)};
    state().frameCalibrationOfFrame = {{1, 1}, {5, 2}};
  }
};

TEST_F(RecalibrationReaderTest, RefusesFoldersAndDatabasesItCannotRead) {
  write();
  const auto& folder = scratch_.path();
  // Checks both ways in for the same input: the constructor throws with the exact message, while
  // the factory function swallows the error and returns null.
  const auto fails = [&](const std::filesystem::path& path, const std::string& key, const std::string& message) {
    EXPECT_THAT([&] { CalibrationReaderSqliteImpl(boostPath(path), makeCalibrationStateSelectorForKey(key)); },
                ThrowsMessage<std::runtime_error>(StrEq(message)));
    EXPECT_EQ(createCalibrationReaderSqlite(boostPath(path), makeCalibrationStateSelectorForKey(key)), nullptr);
  };
  fails(folder / "missing", stateKey(1), "Specified analysis directory does not exist");
  fails(folder / "calibration.sqlite", stateKey(1), "Specified path is not a directory");
  std::filesystem::create_directory(folder / "empty");
  fails(folder / "empty", stateKey(1), (folder / "empty" / "calibration.sqlite").string() + " doesn't exist");
  fails(folder, stateKey(2),
        "No matching calibration state found, reason Calibration state [" + stateKey(2) + "] does not exist");
  EXPECT_NE(createCalibrationReaderSqlite(boostPath(folder), makeCalibrationStateSelectorForKey(stateKey(1))), nullptr);

  const struct {
    const char* metadataKey;
    const char* value;
    const char* message;
  } metadata[] = {
      {"SchemaType", "OTHER", "Schema type 'OTHER' not supported"},
      {"SchemaVersionMajor", "2", "calibration schema version 2.0 not supported."},
  };
  for (const auto& c : metadata) {
    // Restores the default metadata first, so that each case differs from a readable database in
    // one entry only.
    recalibration_.metadata = kova_test::Recalibration().metadata;
    recalibration_.metadata[c.metadataKey] = c.value;
    write();
    fails(folder, stateKey(1), c.message);
  }
}

TEST_F(RecalibrationReaderTest, ATableWithoutCoefficientsFailsTheConstruction) {
  // The replacement table keeps its name but has no coefficient columns. State 1 uses no frame
  // calibrators here, and still the columns are checked while the reader is built, not at the
  // first lookup.
  recalibration_.extraSql = {"DROP TABLE FrameMzCalibration",
                             "CREATE TABLE FrameMzCalibration (Id, ModelType, CalibrationState)"};
  EXPECT_THAT([&] { open(); }, ThrowsMessage<std::runtime_error>(StrEq("Too few columns in table FrameMzCalibration")));
}

TEST_F(RecalibrationReaderTest, FrameCalibratorsAreUsedAsStored) {
  useFrameCalibrators();
  const auto reader = open();
  EXPECT_EQ(reader->getCalibrationStateUUID(), stateKey(1));
  EXPECT_TRUE(reader->hasFrameCalibrators());
  // Frame 5 is mapped to calibration 2, whose C0 is 320; frame 1 is mapped to calibration 1 with
  // 310.
  const auto frame5 = reader->getMzTrafo(5);
  EXPECT_EQ(frame5->GetTransformatorStrategy(), core::TransformatorStrategy::TOF);
  EXPECT_EQ(tof1(frame5->GetFunctionalConstants()).GetC0(), 320.0);
  EXPECT_EQ(frame5->GetMeasurementModeInfo(), nullptr);
  // Frame 2 lies between the mapped frames 1 and 5, and frame 7 behind them. Neither borrows the
  // calibration of a neighbour; the error names the frame asked for.
  for (int frameId : {2, 7})
    EXPECT_THAT(
        [&] { reader->getMzTrafo(frameId); },
        ThrowsMessage<std::runtime_error>(StrEq("No m/z trafo for id [" + std::to_string(frameId) + "] available")));
  // After a failed lookup the mapping statement serves the next frame again.
  EXPECT_EQ(tof1(reader->getMzTrafo(1)->GetFunctionalConstants()).GetC0(), 310.0);
}

TEST_F(RecalibrationReaderTest, AFrameCalibratorServesAsItsOwnReference) {
  useFrameCalibrators();
  state().frameCalibrations.push_back(mzCalibration(3, 3, 0.1));
  // Replaces all coefficients, since an ion trap calibration needs a set of its own and not the
  // time-of-flight defaults.
  state().frameCalibrations.back().c = {0.1, 1000.0, 0.0, 100.0, 10.0};
  state().frameCalibrationOfFrame[6] = 3;
  const auto reader = open();
  // With frame calibrators present, the frame's own calibration takes the place of the polarity's
  // reference. The last argument decides whether the two temperatures are attached to it: true
  // yields 27 and 29 with no correction factors, false the plain stored calibration.
  const auto asReference = reader->getTemperatureCompensatedRefMzTrafo(5, false, 27.0, 29.0, true);
  const auto constants = asReference->GetFunctionalConstants();
  EXPECT_EQ(tof1(constants).GetC0(), 320.0);
  EXPECT_THAT(temperatureConstants(constants).GetTemperatures(), ElementsAre(27.0, 29.0));
  EXPECT_TRUE(temperatureConstants(constants).GetCorrectionFactors().empty());
  EXPECT_EQ(temperatureConstants(constants).GetCompensationMode(), 3);

  const auto asStored = reader->getTemperatureCompensatedRefMzTrafo(5, false, 27.0, 29.0, false);
  EXPECT_EQ(asStored->GetTransformatorStrategy(), core::TransformatorStrategy::TOF);

  // Only time-of-flight calibrations take temperatures.
  const auto trap = reader->getTemperatureCompensatedRefMzTrafo(6, false, 27.0, 29.0, true);
  EXPECT_EQ(trap->GetTransformatorStrategy(), core::TransformatorStrategy::IonTrap);
}

TEST_F(RecalibrationReaderTest, FrameCalibratorsNeedAKnownModelAndDigitizerConstants) {
  useFrameCalibrators();
  state().frameCalibrations = {mzCalibration(1, 1, 310.0), mzCalibration(2, 2, 320.0), mzCalibration(3, 9, 0.0)};
  state().frameCalibrationOfFrame = {{1, 1}, {2, 2}, {3, 3}};
  state().frameCalibrations[1].c.resize(8, 0.0);  // a zuv correction without coefficients
  state().digitizerConstants = std::nullopt;
  // Opening succeeds despite all three unusable calibrations; each one is reported only when its
  // frame is asked for. Model 9 is reported as corrupt data even though the digitizer constants
  // are missing as well.
  const auto reader = open();
  EXPECT_THAT(
      [&] { reader->getMzTrafo(1); },
      ThrowsMessage<std::runtime_error>(StrEq("Missing digitizer constants, unable to load tof m/z transformators")));
  EXPECT_THAT([&] { reader->getMzTrafo(2); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Missing digitizer constants, unable to load tof zuv m/z transformators")));
  EXPECT_THAT([&] { reader->getMzTrafo(3); },
              ThrowsMessage<CorruptDataError>(StrEq("Unknown m / z calibration model 9")));
}

TEST_F(RecalibrationReaderTest, TheReferenceOfAPolarityIsLoadedWithItsTemperatures) {
  state().referenceCalibrations[0].dC1 = 4.0;
  state().referenceCalibrations[0].dC2 = -2.0;
  const auto reader = open();
  EXPECT_FALSE(reader->hasFrameCalibrators());
  EXPECT_THAT([&] { reader->getMzTrafo(1); },
              ThrowsMessage<std::runtime_error>(StrEq("No frame m/z trafos available")));

  // The getter returns a reference to a pair held by the reader, so the same address on a second
  // call shows that nothing was loaded again. The bound names must not outlive the reader.
  const auto& [reference, temperatures] = reader->getRefMzTrafo(false);
  EXPECT_EQ(&reader->getRefMzTrafo(false).first, &reference);  // loaded once
  EXPECT_EQ(reference->GetTransformatorStrategy(), core::TransformatorStrategy::TOFTemperatureCompensated);
  EXPECT_THAT(temperatureConstants(reference->GetFunctionalConstants()).GetCorrectionFactors(), ElementsAre(4.0, -2.0));
  EXPECT_EQ(temperatures.T1, 25.0);
  EXPECT_EQ(temperatures.T2, 30.0);
  EXPECT_EQ(temperatures.dC1, 4.0);
  EXPECT_EQ(temperatures.dC2, -2.0);
  const auto mode = reference->GetMeasurementModeInfo();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetAcquisitionMode(), 2);
  EXPECT_EQ(mode->GetPolarity(), 0);

  // The argument true selects negative polarity, for which this state names no reference.
  EXPECT_THAT([&] { reader->getRefMzTrafo(true); },
              ThrowsMessage<std::runtime_error>(StrEq("no reference calibration available for negative polarity")));
}

TEST_F(RecalibrationReaderTest, FramesGetTheReferenceCompensatedToTheirTemperatures) {
  state().referenceCalibrations[0].dC1 = 4.0;
  state().referenceCalibrations[0].dC2 = -2.0;
  const auto reader = open();
  // q = 1 + ((25 - 27) * 4 + (30 - 29) * -2) / 1e6.
  const double q = 1.0 - 1e-5;
  // The terms are -2 * 4 = -8 and -1 * 2 = -2, together -10 millionths, so q is 0.99999. C2 is
  // divided by it and grows from 5e-4 to about 5.00005e-4, while C0 stays at 300.
  const auto compensated = reader->getTemperatureCompensatedRefMzTrafo(1, false, 27.0, 29.0, false);
  const auto constants = compensated->GetFunctionalConstants();
  EXPECT_EQ(tof1(constants).GetC0(), 300.0);
  EXPECT_DOUBLE_EQ(tof1(constants).GetC2(), 5e-4 / q);
  EXPECT_THAT(temperatureConstants(constants).GetTemperatures(), ElementsAre(27.0, 29.0));
}

TEST_F(RecalibrationReaderTest, WithoutCorrectionFactorsFramesGetTheReferenceUnchanged) {
  const auto reader = open();
  // The temperatures differ from those of the reference but no factors are set, so they are
  // recorded without moving a mass. The masses are compared for exact equality, which leaves no
  // room for a rounding difference.
  const auto atFrame = reader->getTemperatureCompensatedRefMzTrafo(1, false, 27.0, 29.0, true);
  const auto constants = atFrame->GetFunctionalConstants();
  EXPECT_THAT(temperatureConstants(constants).GetTemperatures(), ElementsAre(27.0, 29.0));
  EXPECT_EQ(temperatureConstants(constants).GetCompensationMode(), 3);
  const auto& reference = *reader->getRefMzTrafo(false).first;
  for (double index : {1000.0, 100000.0, 350000.0})
    EXPECT_EQ(atFrame->DIndexToMass(index), reference.DIndexToMass(index)) << index;
}

TEST_F(RecalibrationReaderTest, AnIonTrapReferenceServesEveryFrameUnchanged) {
  state().referenceCalibrations = {mzCalibration(1, 3, 0.1)};
  state().referenceCalibrations[0].c = {0.1, 1000.0, 0.0, 100.0, 10.0};
  state().referenceCalibrations[0].dC1 = 4.0;  // an ion trap has no temperature compensation
  // An ion trap calibration loads without digitizer constants, unlike the time-of-flight ones.
  state().digitizerConstants = std::nullopt;
  const auto reader = open();
  const auto& [reference, temperatures] = reader->getRefMzTrafo(false);
  EXPECT_EQ(reference->GetTransformatorStrategy(), core::TransformatorStrategy::IonTrap);
  // The stored dC1 of 4 is not passed on: for an ion trap the temperatures and the factors come
  // back as zero.
  EXPECT_EQ(temperatures.T1, 0.0);
  EXPECT_EQ(temperatures.dC1, 0.0);
  EXPECT_EQ(reference->GetMeasurementModeInfo()->GetPolarity(), 0);

  // The temperatures 27 and 29 have no effect here. The frame gets a calibration equal to the
  // reference, including its measurement mode.
  const auto atFrame = reader->getTemperatureCompensatedRefMzTrafo(1, false, 27.0, 29.0, false);
  EXPECT_TRUE(atFrame->Equals(*reference));
  EXPECT_NE(atFrame->GetMeasurementModeInfo(), nullptr);
  for (double index : {0.0, 1000.0}) EXPECT_EQ(atFrame->DIndexToMass(index), reference->DIndexToMass(index));
}

TEST_F(RecalibrationReaderTest, RefusesReferencesItCannotUseWhenTheyAreNeeded) {
  state().negativeReferenceCalibratorId = 2;
  state().referenceCalibrations = {mzCalibration(1, 4, 0.0), mzCalibration(2, 5, 0.0)};
  // A reader can be built on a state whose references are both unusable; the refusal comes per
  // polarity, at the first request.
  const auto reader = open();
  EXPECT_THAT([&] { reader->getRefMzTrafo(false); },
              ThrowsMessage<std::runtime_error>(StrEq("FTMS04 as reference trafo is not supported.")));
  EXPECT_THAT([&] { reader->getRefMzTrafo(true); },
              ThrowsMessage<std::runtime_error>(StrEq("FTMS1356 as reference trafo is not supported.")));
}

TEST_F(RecalibrationReaderTest, AFailedReferenceLoadIsTriedAgain) {
  state().referenceCalibrations[0].id = 2;  // the state names reference 1
  const auto reader = open();
  EXPECT_THAT([&] { reader->getRefMzTrafo(false); },
              ThrowsMessage<std::runtime_error>(StrEq("No m/z trafo for id [1] available")));
  // Changes the row while the reader is open. The second request succeeds only if the reader
  // queries the database again instead of remembering the failure.
  calibration_test::openDatabase(scratch_.path() / "calibration.sqlite")
      ->execUpdate("UPDATE RefMzCalibration SET Id = 1");
  EXPECT_EQ(tof1(reader->getRefMzTrafo(false).first->GetFunctionalConstants()).GetC0(), 300.0);
}

TEST_F(RecalibrationReaderTest, ReadsOnlyTheChosenState) {
  auto second = completeState(2);
  // Both states hold a reference with id 1, so a lookup by id alone could return the 350 of state
  // 2 for state 1. Ids are unique only together with the state.
  second.referenceCalibrations = {mzCalibration(1, 1, 350.0)};
  second.digitizerConstants = std::nullopt;
  // c[7] is the c1 of the formula below. With 130 the result at 125 V is 125 / 130, about 0.96,
  // against exactly 1 for state 1.
  second.mobilityCalibrations[0].c[7] = 130.0;
  recalibration_.states.push_back(second);
  const auto first = open(stateKey(1));
  const auto other = open(stateKey(2));
  EXPECT_EQ(tof1(first->getRefMzTrafo(false).first->GetFunctionalConstants()).GetC0(), 300.0);
  // State 2 has its own reference 1 but no digitizer constants of its own.
  EXPECT_THAT(
      [&] { other->getRefMzTrafo(false); },
      ThrowsMessage<std::runtime_error>(StrEq("Missing digitizer constants, unable to load tof m/z transformators")));
  // 1/K0 at 125 V is 1 / (c1 / 125).
  EXPECT_DOUBLE_EQ(first->getMobTrafo(1)->voltageToOneOverK0(125.0), 1.0);
  EXPECT_DOUBLE_EQ(other->getMobTrafo(1)->voltageToOneOverK0(125.0), 125.0 / 130.0);
}

TEST_F(RecalibrationReaderTest, LeavesTheFolderAsItWas) {
  write();
  // Compared twice, once while the reader is still open and once after its destruction. Files such
  // as the journal SQLite can place beside a database would count as a change at either moment.
  const auto before = calibration_test::snapshot(scratch_.path());
  {
    const auto reader = std::make_unique<CalibrationReaderSqliteImpl>(boostPath(scratch_.path()),
                                                                      makeCalibrationStateSelectorForKey(stateKey(1)));
    reader->getRefMzTrafo(false);
    reader->getTemperatureCompensatedRefMzTrafo(1, false, 27.0, 29.0, true);
    reader->getMobTrafo(1);
    reader->getPressureCompensationReferenceInfos(false);
    EXPECT_EQ(calibration_test::snapshot(scratch_.path()), before);
  }
  EXPECT_EQ(calibration_test::snapshot(scratch_.path()), before);
}

TEST_F(RecalibrationReaderTest, MobilityCalibrationOfAFrame) {
  // Frame 2 has no mapping at all, while frame 3 points to calibration 5, which has no row. The
  // two failures have different messages: the first names the frame, the second the calibration
  // id.
  state().mobilityCalibrationOfFrame = {{1, 1}, {3, 5}};
  const auto reader = open();
  EXPECT_EQ(reader->getMobTrafo(1)->getStrategy(), 2);
  EXPECT_THAT([&] { reader->getMobTrafo(2); },
              ThrowsMessage<std::runtime_error>(StrEq("Missing KovaCalibrator mapping for Frame [2]")));
  EXPECT_THAT([&] { reader->getMobTrafo(3); },
              ThrowsMessage<std::runtime_error>(StrEq("No mobility trafo for id [5] available")));
}

TEST_F(RecalibrationReaderTest, CalibrationInformationOfTheState) {
  // The apostrophe in the key would break a query that pasted the key into its SQL text.
  state().calibrationInfo.push_back({"-", "It's", std::string("quoted")});
  auto second = completeState(2);
  second.calibrationInfo = {{"+", "MobilitiyReferencePressure", 3.0}};
  recalibration_.states.push_back(second);
  const auto reader = open();
  const auto reference = reader->getPressureCompensationReferenceInfos(true);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->referencePressure, 2.5);
  EXPECT_EQ(reference->compensationFactor, 50.0);
  // The argument true selects entries stored under "-" and false those under "+". The added entry
  // exists only under "-", so the blob lookup with false finds nothing and returns nullopt instead
  // of throwing.
  EXPECT_EQ(reader->getCalibrationInfoString(true, "It's"), "quoted");
  EXPECT_EQ(reader->getCalibrationInfoBlob(false, "It's"), std::nullopt);
  // The other state stores only the pressure: no reference.
  EXPECT_FALSE(open(stateKey(2))->getPressureCompensationReferenceInfos(false));
}

TEST_F(RecalibrationReaderTest, WithoutAnInformationTableOnlyTheLookupsFail) {
  recalibration_.extraSql = {"DROP TABLE CalibrationInfo"};
  state().digitizerConstants = std::nullopt;
  // Neither the missing table nor the missing digitizer constants stop the construction, in
  // contrast to a calibration table with too few columns.
  const auto reader = open();
  // The message names the key and the polarity sign, "+" for false, ahead of SQLite's own text.
  // That text is matched only in part, so its exact wording is not pinned.
  EXPECT_THAT([&] { reader->getPressureCompensationReferenceInfos(false); },
              ThrowsMessage<CorruptDataError>(
                  AllOf(StartsWith("SQLite error retrieving calibration info MobilitiyReferencePressure / +: "),
                        HasSubstr("no such table: CalibrationInfo"))));
}

}  // namespace
