/*
 * Checks the lookup of single calibration values by key name and polarity, and the pressure
 * reference that is put together from two such lookups. SetUp fills a small CalibrationInfo table,
 * and lookUp runs kSql against it through lookUpCalibrationInfo. An absent row and a NULL value
 * both give an empty optional, while an SQLite failure becomes a CorruptDataError.
 */
#include "calibration-table-reader/calibration_info.h"

#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-table-reader/scratch.h"
#include "foundation/diagnostics/data_errors.h"

namespace {

using ovra::io::calibration::CalibrationInfoValue;
using ovra::io::calibration::CorruptDataError;
using ovra::io::calibration::lookUpCalibrationInfo;
using ovra::io::calibration::readPressureReference;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// The polarity is the first parameter and the key name the second, so whoever binds them must keep
// this order.
constexpr char kSql[] = "SELECT Value FROM CalibrationInfo WHERE KeyPolarity=? AND KeyName=?";

class CalibrationInfoTest : public ::testing::Test {
 protected:
  // Value has no declared type, so SQLite stores each value as given. The factor '50' therefore
  // stays text, and number() has to convert it to 50.0.
  void SetUp() override {
    db_ = calibration_test::makeDatabase(
        scratch_.path() / "info.sqlite",
        {"CREATE TABLE CalibrationInfo (KeyPolarity TEXT, KeyName TEXT, Value)",
         "INSERT INTO CalibrationInfo VALUES ('+', 'MobilitiyReferencePressure', 2.5), "
         "('+', 'MobilitiyPressureCompensationFactor', '50'), ('-', 'MobilitiyReferencePressure', 3.0), "
         "('-', 'MobilitiyPressureCompensationFactor', NULL), ('+', 'Bytes', x'00FF10'), "
         "('+', 'It''s', 'quoted'), ('-', 'Name', 'negative')"});
  }

  std::optional<CalibrationInfoValue> lookUp(bool negative, const std::string& key) {
    return lookUpCalibrationInfo(*db_, kSql, negative, key);
  }

  // Declared before db_, so it is destroyed after the fixture has released its database handle.
  calibration_test::ScratchFolder scratch_;
  std::shared_ptr<ovra::sqlite::SqliteDatabase> db_;
};

TEST_F(CalibrationInfoTest, FindsTheValueOfKeyAndPolarity) {
  EXPECT_EQ(lookUp(true, "Name")->text(), "negative");
  EXPECT_FALSE(lookUp(false, "Name"));
  EXPECT_THAT(lookUp(false, "Bytes")->blob(), ElementsAre(0x00, 0xFF, 0x10));
  EXPECT_EQ(lookUp(false, "MobilitiyPressureCompensationFactor")->number(), 50.0);
  EXPECT_FALSE(lookUp(true, "MobilitiyPressureCompensationFactor"));  // NULL
}

TEST_F(CalibrationInfoTest, KeysAreValuesNotSql) {
  EXPECT_EQ(lookUp(false, "It's")->text(), "quoted");
  // Pasted into the query, this key would match every row of the polarity.
  EXPECT_FALSE(lookUp(true, "x' OR KeyName<>'"));
}

TEST_F(CalibrationInfoTest, APressureReferenceNeedsBothKeys) {
  // The returned lambda outlives this call, so it must copy negative; a reference to the parameter
  // would dangle.
  const auto lookUpFor = [&](bool negative) {
    return [&, negative](const std::string& key) { return lookUp(negative, key); };
  };
  const auto positive = readPressureReference(lookUpFor(false));
  ASSERT_TRUE(positive);
  EXPECT_EQ(positive->referencePressure, 2.5);
  EXPECT_EQ(positive->compensationFactor, 50.0);
  // Negative polarity stores the pressure alone.
  EXPECT_FALSE(readPressureReference(lookUpFor(true)));
}

TEST_F(CalibrationInfoTest, SqliteErrorsNameKeyAndPolarity) {
  // The connection stays open but the table is gone, so the failure comes from SQLite and not from
  // an absent row.
  db_->execUpdate("DROP TABLE CalibrationInfo");
  // AllOf needs no using declaration, because its arguments have types from the testing namespace
  // and argument-dependent lookup finds it.
  EXPECT_THAT([&] { lookUp(true, "Name"); },
              ThrowsMessage<CorruptDataError>(AllOf(StartsWith("SQLite error retrieving calibration info Name / -: "),
                                                    HasSubstr("no such table"))));
}

}  // namespace
