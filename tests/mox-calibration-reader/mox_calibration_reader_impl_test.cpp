/*
 * Checks a reader that turns the calibration tables of an SQLite analysis into m/z and mobility
 * transformations. The tests describe an analysis in memory, write it to a scratch folder and open
 * it; a lookup then goes from frame id to frame row and on to the calibration row it names. For
 * m/z the caller chooses between the stored calibration and one corrected to the frame's
 * temperatures, while mobility data and named information entries have their own lookups. Damaged
 * tables are expected to raise CorruptDataError, and missing frames or unsupported requests a
 * std::runtime_error.
 */
#include "mox-calibration-reader/mox_calibration_reader_impl.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/i_constants_temperature_compensation.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"
#include "calibration-table-reader/scratch.h"
#include "foundation/diagnostics/data_errors.h"
#include "support/analysis.h"

namespace {

namespace core = ovra::calibration;
using ovra::io::calibration::CorruptDataError;
using ovra::io::kova_calibration::MoxCalibrationReaderImpl;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Made at 25 and 30 degrees, stretching by 4 and -2 ppm per degree.
kova_test::MzCalibration correctedCalibration() {
  kova_test::MzCalibration row;
  row.dC1 = 4.0;
  row.dC2 = -2.0;
  return row;
}

// Sets no id: the tests rely on frames being numbered from 1 in list order. Unless told otherwise
// the frame points to m/z calibration 1.
kova_test::Frame frame(const char* polarity, double t1, double t2, std::int64_t mzCalibration = 1) {
  kova_test::Frame f;
  f.polarity = polarity;
  f.t1 = t1;
  f.t2 = t2;
  f.mzCalibration = mzCalibration;
  return f;
}

// The result refers into the object held by the argument, so that object must be kept alive while
// it is used. Casting to a reference makes a missing interface throw std::bad_cast rather than
// yield null.
const core::ICalibrationConstantsFunctionalTemperatureCompensation& temperatureConstants(
    const std::shared_ptr<core::ICalibrationConstantsFunctional>& constants) {
  return dynamic_cast<const core::ICalibrationConstantsFunctionalTemperatureCompensation&>(*constants);
}

const core::ICalibrationConstantsFunctionalTOF1& tof1(const std::shared_ptr<core::ICalibrationConstantsFunctional>& c) {
  return dynamic_cast<const core::ICalibrationConstantsFunctionalTOF1&>(*c);
}

// Holds the analysis as plain data that a test may alter before open() writes it; later changes
// need another open(). Readers are locals of the test bodies, so they are gone before the fixture
// destroys the folder.
class MoxCalibrationReaderTest : public ::testing::Test {
 protected:
  MoxCalibrationReaderTest() {
    analysis_.mzCalibrations = {correctedCalibration()};
    // Frames 1 and 3 differ from the calibration's 25 and 30 degrees and frame 2 matches them,
    // which gives cases with and without a correction.
    analysis_.frames = {frame("+", 27.0, 29.0), frame("+", 25.0, 30.0), frame("-", 27.0, 29.0)};
  }

  MoxCalibrationReaderImpl open(bool isMox = true) {
    kova_test::writeAnalysis(scratch_.path(), analysis_);
    return MoxCalibrationReaderImpl(calibration_test::openDatabase(scratch_.path() / "analysis.mox"), isMox);
  }

  calibration_test::ScratchFolder scratch_;
  kova_test::Analysis analysis_;
};

TEST_F(MoxCalibrationReaderTest, TheReferenceFormKeepsTheStoredCalibrationAndNamesItsMode) {
  const auto reader = open();
  // Frame 1 is positive and reads back as 0, frame 3 is negative and reads back as 1.
  for (const auto& [frameId, polarity] : {std::pair{1, 0}, std::pair{3, 1}}) {
    const auto transformator = reader.getMzTrafo(frameId, false);
    EXPECT_EQ(transformator->GetTransformatorStrategy(), core::TransformatorStrategy::TOFTemperatureCompensated);
    const auto constants = transformator->GetFunctionalConstants();
    EXPECT_EQ(tof1(constants).GetC0(), 300.0);
    EXPECT_EQ(tof1(constants).GetC1(), 390625.0);
    EXPECT_EQ(tof1(constants).GetC2(), 5e-4);
    // Both frames were taken at 27 and 29 degrees; the uncorrected form still shows the
    // calibration's own temperatures.
    EXPECT_THAT(temperatureConstants(constants).GetTemperatures(), ElementsAre(25.0, 30.0));
    EXPECT_THAT(temperatureConstants(constants).GetCorrectionFactors(), ElementsAre(4.0, -2.0));
    EXPECT_EQ(temperatureConstants(constants).GetCompensationMode(), 3);
    const auto mode = transformator->GetMeasurementModeInfo();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetAcquisitionMode(), 2);
    EXPECT_EQ(mode->GetPolarity(), polarity);
    EXPECT_EQ(mode->GetScanMode(), 0);
    EXPECT_EQ(mode->GetMSMSLevel(), 0);
  }
}

TEST_F(MoxCalibrationReaderTest, CompensatesToTheFrameTemperatures) {
  const auto reader = open();
  // Frame 1 at 27 and 29 degrees: q = 1 + ((25 - 27) * 4 + (30 - 29) * -2) / 1e6.
  const double q = 1.0 - 1e-5;
  const auto compensated = reader.getMzTrafo(1, true);
  const auto constants = compensated->GetFunctionalConstants();
  EXPECT_EQ(tof1(constants).GetC0(), 300.0);
  // The terms are -8 and -2, together -10 ppm, so q = 0.99999. C0 stays and C2 is divided by q,
  // which makes it slightly larger.
  EXPECT_DOUBLE_EQ(tof1(constants).GetC2(), 5e-4 / q);
  EXPECT_THAT(temperatureConstants(constants).GetTemperatures(), ElementsAre(27.0, 29.0));
  EXPECT_NE(compensated->DIndexToMass(100000.0), reader.getMzTrafo(1, false)->DIndexToMass(100000.0));

  // Frame 2 was measured at the calibration's own temperatures.
  const auto unchanged = reader.getMzTrafo(2, true);
  // Both temperature differences are 0, so q is exactly 1 and the masses can be compared without
  // tolerance.
  EXPECT_EQ(unchanged->DIndexToMass(100000.0), reader.getMzTrafo(2, false)->DIndexToMass(100000.0));
}

TEST_F(MoxCalibrationReaderTest, WithoutCorrectionFactorsTheFrameTemperaturesAreOnlyRecorded) {
  // Replaces the fixture's row by one with default fields. Asking for compensation then changes
  // the recorded temperatures to 27 and 29, while C2 and the masses stay exactly the same.
  analysis_.mzCalibrations = {kova_test::MzCalibration{}};
  const auto reader = open();
  const auto transformator = reader.getMzTrafo(1, true);
  const auto constants = transformator->GetFunctionalConstants();
  EXPECT_EQ(tof1(constants).GetC2(), 5e-4);
  EXPECT_THAT(temperatureConstants(constants).GetTemperatures(), ElementsAre(27.0, 29.0));
  EXPECT_EQ(temperatureConstants(constants).GetCompensationMode(), 3);
  const auto reference = reader.getMzTrafo(1, false);
  for (double index : {1000.0, 100000.0, 350000.0})
    EXPECT_EQ(transformator->DIndexToMass(index), reference->DIndexToMass(index)) << index;
}

TEST_F(MoxCalibrationReaderTest, RefusesFramesItCannotCalibrate) {
  // Frame 1 has a trailing blank in its polarity, frame 2 names a calibration that is not stored,
  // frames 3 and 4 name rows with unusable models, and frame 5, added next, has a null polarity.
  analysis_.frames = {frame("+ ", 25, 30), frame("+", 25, 30, 7), frame("+", 25, 30, 2), frame("+", 25, 30, 3)};
  analysis_.frames.emplace_back().polarity = std::nullopt;
  kova_test::MzCalibration ionTrap;
  ionTrap.id = 2;
  ionTrap.modelType = 3;
  analysis_.mzCalibrations.push_back(ionTrap);
  kova_test::MzCalibration wrapsToTof;
  wrapsToTof.id = 3;
  wrapsToTof.modelType = 1;
  analysis_.mzCalibrations.push_back(wrapsToTof);
  // 4294967297 is 2^32 + 1, which would become model 1 if cut to 32 bits; the error must show the
  // full number.
  analysis_.cellOverrides.push_back({"MzCalibration", "Id = 3", "ModelType", std::int64_t{4294967297}});
  const auto reader = open();
  EXPECT_THAT([&] { reader.getMzTrafo(99, true); },
              ThrowsMessage<std::runtime_error>(StrEq("Frame 99 does not exist.")));
  for (int frameId : {1, 5})
    EXPECT_THAT([&] { reader.getMzTrafo(frameId, true); },
                ThrowsMessage<std::runtime_error>(StrEq("Polarity has wrong format in MOX.")));
  EXPECT_THAT(
      [&] { reader.getMzTrafo(2, true); },
      ThrowsMessage<CorruptDataError>(StrEq("Foreign-key violation: expected MzCalibration entry with Id = 7.")));
  EXPECT_THAT([&] { reader.getMzTrafo(3, true); },
              ThrowsMessage<CorruptDataError>(StrEq("Unknown m/z calibration model 3")));
  EXPECT_THAT([&] { reader.getMzTrafo(4, true); },
              ThrowsMessage<CorruptDataError>(StrEq("Unknown m/z calibration model 4294967297")));
}

// One reader runs its lookups through kept statements: each call must see its
// own frame, also right after a call that failed.
TEST_F(MoxCalibrationReaderTest, EachLookupSeesItsOwnFrame) {
  kova_test::MzCalibration other = correctedCalibration();
  other.id = 2;
  other.c[0] = 250.0;
  analysis_.mzCalibrations.push_back(other);
  analysis_.frames.push_back(frame("+", 27.0, 29.0, 2));
  const auto reader = open();
  // Frames 1, 2 and 4 differ from one another in C0 or first temperature. The failing id 99 sits
  // between two good ones, so leftovers of a failed lookup would show in the next.
  const struct {
    std::int64_t frameId;
    std::optional<double> c0;
    double t1;
  } cases[] = {{1, 300.0, 27.0},        {4, 250.0, 27.0}, {2, 300.0, 25.0},
               {99, std::nullopt, 0.0}, {4, 250.0, 27.0}, {1, 300.0, 27.0}};
  for (const auto& c : cases) {
    if (!c.c0) {
      EXPECT_THAT([&] { reader.getMzTrafo(c.frameId, true); },
                  ThrowsMessage<std::runtime_error>(StrEq("Frame 99 does not exist.")));
      continue;
    }
    const auto constants = reader.getMzTrafo(c.frameId, true)->GetFunctionalConstants();
    EXPECT_EQ(tof1(constants).GetC0(), *c.c0) << c.frameId;
    EXPECT_EQ(temperatureConstants(constants).GetTemperatures().front(), c.t1) << c.frameId;
  }
}

TEST_F(MoxCalibrationReaderTest, AReferenceNeedsOneCalibrationForAllFramesOfThePolarity) {
  kova_test::MzCalibration other = correctedCalibration();
  other.id = 2;
  other.c = {250.0, 390000.0, 4e-4, 0.0, 0.0};
  analysis_.mzCalibrations.push_back(other);
  // Both positive frames use calibration 1 although their temperatures differ. The negative ones
  // use 2 and 1, so no single reference exists for them.
  analysis_.frames = {frame("+", 27, 29), frame("+", 26, 28), frame("-", 27, 29, 2), frame("-", 27, 29)};
  {
    // The block ends this reader before the analysis is written again below.
    const auto reader = open();
    const auto positive = reader.getReferenceMzTrafo(false);
    EXPECT_EQ(tof1(positive->GetFunctionalConstants()).GetC0(), 300.0);
    EXPECT_EQ(positive->GetMeasurementModeInfo()->GetPolarity(), 0);
    // A reference is not compensated to the temperatures of its frame.
    EXPECT_THAT(temperatureConstants(positive->GetFunctionalConstants()).GetTemperatures(), ElementsAre(25.0, 30.0));
    EXPECT_THAT([&] { reader.getReferenceMzTrafo(true); },
                ThrowsMessage<std::runtime_error>(StrEq(
                    "Multiple m/z calibrations available for specified polarity, no reference calibrator available.")));
  }
  // Drops the two negative frames, which turns the answer from several calibrations to none.
  analysis_.frames.resize(2);
  const auto reader = open();
  EXPECT_THAT([&] { reader.getReferenceMzTrafo(true); },
              ThrowsMessage<std::runtime_error>(StrEq("No m/z calibration available for specified polarity.")));
}

TEST_F(MoxCalibrationReaderTest, MobilityCalibrationOfAFrame) {
  // Frame 2 names a row that is not stored, frame 3 names none. The first gives a null pointer,
  // the second the same exception as an unknown frame, so callers have to handle both outcomes.
  analysis_.frames[1].kovaCalibration = 9;
  analysis_.frames[2].kovaCalibration = std::nullopt;
  const auto reader = open();
  const auto mobility = reader.getMobTrafo(1);
  ASSERT_NE(mobility, nullptr);
  EXPECT_EQ(mobility->getStrategy(), 2);
  EXPECT_EQ(reader.getMobTrafo(2), nullptr);  // refers to no stored row
  for (int frameId : {3, 99})
    EXPECT_THAT([&] { reader.getMobTrafo(frameId); },
                ThrowsMessage<std::runtime_error>(
                    StrEq("Frame " + std::to_string(frameId) + " does not exist or has no KOVA calibration.")));
}

TEST_F(MoxCalibrationReaderTest, SpectrumOnlyAnalysesHaveNoMobilityCalibration) {
  const auto reader = open(false);
  EXPECT_THAT([&] { reader.getMobTrafo(1); },
              ThrowsMessage<std::runtime_error>(StrEq("Mobility calibration is not supported.")));
  EXPECT_THAT([&] { reader.getPressureCompensationReferenceInfos(false); },
              ThrowsMessage<std::runtime_error>(StrEq("Mobility calibration is not supported.")));
  // Refusing mobility requests must not take m/z lookups with it.
  EXPECT_NE(reader.getMzTrafo(1, true), nullptr);
}

TEST_F(MoxCalibrationReaderTest, CalibrationInformationPerPolarity) {
  analysis_.calibrationInfo = kova_test::defaultCalibrationInfo();
  analysis_.calibrationInfo.erase(analysis_.calibrationInfo.begin() + 3);  // the negative factor
  // The apostrophe in the key would end an SQL string literal if the key were pasted into the
  // statement text.
  analysis_.calibrationInfo.push_back({"+", "It's", std::string("quoted")});
  analysis_.calibrationInfo.push_back({"-", "Bytes", kova_test::Bytes{1, 2, 3}});
  const auto reader = open();
  const auto positive = reader.getPressureCompensationReferenceInfos(false);
  ASSERT_TRUE(positive);
  EXPECT_EQ(positive->referencePressure, 2.5);
  EXPECT_EQ(positive->compensationFactor, 50.0);
  // A missing entry yields an empty result, not an exception.
  EXPECT_FALSE(reader.getPressureCompensationReferenceInfos(true));
  EXPECT_EQ(reader.getCalibrationInfoString(false, "It's"), "quoted");
  EXPECT_EQ(reader.getCalibrationInfoString(true, "It's"), std::nullopt);
  EXPECT_THAT(reader.getCalibrationInfoBlob(true, "Bytes").value(), ElementsAre(1, 2, 3));
}

TEST_F(MoxCalibrationReaderTest, LeavesTheFolderAsItWas) {
  // Written here rather than through open(), because the snapshot has to fall between writing and
  // opening.
  kova_test::writeAnalysis(scratch_.path(), analysis_);
  const auto before = calibration_test::snapshot(scratch_.path());
  {
    const MoxCalibrationReaderImpl reader(calibration_test::openDatabase(scratch_.path() / "analysis.mox"), true);
    reader.getReferenceMzTrafo(false);
    reader.getMzTrafo(1, true);
    reader.getMobTrafo(1);
    reader.getPressureCompensationReferenceInfos(true);
    // SQLite may keep journal files beside an open database, so the folder is compared while the
    // reader lives and again after it is gone.
    EXPECT_EQ(calibration_test::snapshot(scratch_.path()), before);
  }
  EXPECT_EQ(calibration_test::snapshot(scratch_.path()), before);
}

TEST_F(MoxCalibrationReaderTest, AMissingInformationTableIsDamage) {
  analysis_.extraSql = {"DROP TABLE CalibrationInfo"};
  // Opening succeeds without the table; the damage shows at the lookup that needs it, with
  // SQLite's own text carried in the message.
  const auto reader = open();
  EXPECT_THAT([&] { reader.getPressureCompensationReferenceInfos(false); },
              ThrowsMessage<CorruptDataError>(
                  AllOf(StartsWith("SQLite error retrieving calibration info MobilitiyReferencePressure / +: "),
                        HasSubstr("no such table: CalibrationInfo"))));
}

}  // namespace
