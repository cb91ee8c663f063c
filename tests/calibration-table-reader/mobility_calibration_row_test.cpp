/*
 * Checks how a stored KovaCalibration row becomes a linear voltage ramp transformator. Each test
 * passes a model type and ten values to read, which stores them as one row, fetches it by id and
 * hands it to readMobilityCalibrationRow. Values that do not fit their integer type are refused as
 * std::bad_cast, and an unknown model type or unsupported degree as CorruptDataError.
 */
#include "calibration-table-reader/mobility_calibration_row.h"

#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-table-reader/calibration_table_reader.h"
#include "calibration-table-reader/scratch.h"
#include "foundation/diagnostics/data_errors.h"

namespace {

namespace kova = ovra::calibration::kova;
using ovra::io::calibration::CalibrationTableReader;
using ovra::io::calibration::CorruptDataError;
using ovra::io::calibration::readMobilityCalibrationRow;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Ramp from 200 V at scan 10 to 75 V at scan 910, transit time 4 scans,
// 1/K0 = 1 / (0 + 125 / v) on [50 V, 250 V].
constexpr char kStoredRow[] = "10, 900, 200.0, 75.0, 4.0, 1, 0.0, 125.0, 50.0, 250.0";

class MobilityRowTest : public ::testing::Test {
 protected:
  // The database, table reader and row end with this call, so the returned transformator must not
  // depend on any of them.
  std::unique_ptr<kova::ITransformator> read(int modelType, const std::string& values) {
    auto db = calibration_test::makeDatabase(
        scratch_.path() / "mobility.sqlite",
        {"CREATE TABLE KovaCalibration (Id, ModelType, C0, C1, C2, C3, C4, C5, C6, C7, C8, C9)",
         "INSERT INTO KovaCalibration VALUES (1, " + std::to_string(modelType) + ", " + values + ")"});
    const CalibrationTableReader table(*db, "KovaCalibration", 0, "", std::nullopt);
    ovra::sqlite::SqliteQuery row;
    // ASSERT_TRUE cannot be used here, because it returns without a value and this method has a
    // return type.
    EXPECT_TRUE(table.queryById(1, row));
    return readMobilityCalibrationRow(row);
  }

  calibration_test::ScratchFolder scratch_;
};

// The columns map in order: C0 delay, C1 ramp length, C2 and C3 start and end voltage, C4 transit
// time, C5 degree, C6 to C9 the model coefficients.
TEST_F(MobilityRowTest, BuildsTheRampModelFromTheTenValues) {
  const auto transformator = read(2, kStoredRow);
  const auto& model = kova::asLinearVoltageRampBased(*transformator);
  const kova::LinearVoltageRamp ramp = model.getVoltageRamp();
  EXPECT_EQ(ramp.ndelay(), 10);
  EXPECT_EQ(ramp.ncycles(), 900);
  EXPECT_EQ(ramp.vstart(), 200.0);
  EXPECT_EQ(ramp.vend(), 75.0);
  EXPECT_EQ(model.getTransitTime(), 4.0);
  EXPECT_EQ(model.getDegree(), 1);
  EXPECT_THAT(model.getCoefficients(), ElementsAre(0.0, 125.0, 50.0, 250.0));
  // At 125 V, inside [vmin, vmax]: 1/K0 = 1 / (125 / 125).
  EXPECT_DOUBLE_EQ(model.voltageToOneOverK0(125.0), 1.0);
}

TEST_F(MobilityRowTest, RejectsWhatTheModelCannotHold) {
  const struct {
    int modelType;
    const char* values;
    const char* message;
  } cases[] = {
      {3, kStoredRow, "Unknown KOVA calibration model 3"},
      {2, "10, 900, 200.0, 75.0, 4.0, 2, 0.0, 125.0, 50.0, 250.0", "LVR: unsupported degree != 1."},
  };
  for (const auto& c : cases)
    EXPECT_THAT([&] { read(c.modelType, c.values); }, ThrowsMessage<CorruptDataError>(StrEq(c.message)));

  // These values must fail instead of being cut to a narrower type. 65536 is one more than 16 bits
  // can hold, and 65537 cut to 16 bits would be 1, which is the one supported degree.
  const struct {
    const char* values;
    const char* message;
  } outOfRange[] = {
      {"-1, 900, 200.0, 75.0, 4.0, 1, 0.0, 125.0, 50.0, 250.0", "bad numeric conversion: negative overflow"},
      {"10, 65536, 200.0, 75.0, 4.0, 1, 0.0, 125.0, 50.0, 250.0", "bad numeric conversion: positive overflow"},
      {"10, 900, 200.0, 75.0, 4.0, 65537, 0.0, 125.0, 50.0, 250.0", "bad numeric conversion: positive overflow"},
      // 2^32 + 900: its low 32 bits alone would be a valid ramp length.
      {"10, 4294968196, 200.0, 75.0, 4.0, 1, 0.0, 125.0, 50.0, 250.0", "bad numeric conversion: positive overflow"},
  };
  // ThrowsMessage also accepts exceptions derived from std::bad_cast, so the test fixes the
  // message but not the exact class.
  for (const auto& c : outOfRange)
    EXPECT_THAT([&] { read(2, c.values); }, ThrowsMessage<std::bad_cast>(StrEq(c.message))) << c.values;
}

}  // namespace
