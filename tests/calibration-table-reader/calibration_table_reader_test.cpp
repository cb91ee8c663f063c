/*
 * Checks how CalibrationTableReader derives the number of coefficient columns from a table's width
 * and builds from it the SELECT prefix to which a row id is added. Construction only counts
 * columns, so a table that is too narrow fails there, while a wrong column name shows up at the
 * first queryById. With a calibration state given, the reader sees only the rows of that state.
 */
#include "calibration-table-reader/calibration_table_reader.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-table-reader/scratch.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace {

using ovra::io::calibration::CalibrationTableReader;
using ovra::io::calibration::coefficientColumns;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The column names as CREATE TABLE needs them; kSelectTenCoefficients holds the same names with
// the alias c, as the reader's query lists them.
constexpr char kTenCoefficients[] = "C0, C1, C2, C3, C4, C5, C6, C7, C8, C9";
constexpr char kSelectTenCoefficients[] = "c.C0, c.C1, c.C2, c.C3, c.C4, c.C5, c.C6, c.C7, c.C8, c.C9";

class CalibrationTableReaderTest : public ::testing::Test {
 protected:
  std::shared_ptr<ovra::sqlite::SqliteDatabase> database(const std::vector<std::string>& statements) {
    return calibration_test::makeDatabase(scratch_.path() / "tables.sqlite", statements);
  }

  calibration_test::ScratchFolder scratch_;
};

// The coefficients are the columns left after Id, ModelType, the extra columns and, when a state
// is given, CalibrationState. MzCalibration has 18 columns, so 18 - 2 - 6 = 10 remain;
// FrameMzCalibration has 5, so 5 - 2 - 1 = 2 remain.
TEST_F(CalibrationTableReaderTest, CountsCoefficientColumnsAndBuildsTheLookup) {
  const struct {
    std::string create;
    const char* table;
    std::uint64_t extraCount;
    const char* extraColumns;
    std::optional<int> state;
    std::int64_t coefficients;
    std::string prefix;
  } cases[] = {
      {std::string("CREATE TABLE KovaCalibration (Id, ModelType, ") + kTenCoefficients + ")", "KovaCalibration", 0, "",
       std::nullopt, 10,
       std::string("SELECT c.Id, c.ModelType, ") + kSelectTenCoefficients + " FROM KovaCalibration c WHERE c.Id = "},
      {std::string("CREATE TABLE MzCalibration (Id, ModelType, DigitizerTimebase, DigitizerDelay, T1, T2, dC1, dC2, ") +
           kTenCoefficients + ")",
       "MzCalibration", 6, "c.DigitizerTimebase, c.DigitizerDelay, c.T1, c.T2, c.dC1, c.dC2, ", std::nullopt, 10,
       std::string("SELECT c.Id, c.ModelType, c.DigitizerTimebase, c.DigitizerDelay, c.T1, c.T2, c.dC1, c.dC2, ") +
           kSelectTenCoefficients + " FROM MzCalibration c WHERE c.Id = "},
      {"CREATE TABLE FrameMzCalibration (Id, ModelType, CalibrationState, C0, C1)", "FrameMzCalibration", 0, "", 7, 2,
       "SELECT c.Id, c.ModelType, c.C0, c.C1 FROM FrameMzCalibration c WHERE c.CalibrationState=7 AND c.Id = "},
  };
  for (const auto& c : cases) {
    auto db = database({c.create});
    const CalibrationTableReader reader(*db, c.table, c.extraCount, c.extraColumns, c.state);
    EXPECT_EQ(reader.coefficientCount(), c.coefficients) << c.table;
    EXPECT_EQ(reader.queryPrefix(), c.prefix);
  }
}

TEST_F(CalibrationTableReaderTest, RefusesTablesWithoutRoomForACoefficient) {
  // The first two tables have no column left for a coefficient: 2 - 2 = 0 and 3 - 2 - 1 = 0. In
  // the third case RefMzCalibration does not exist at all, which gives the same message as a table
  // that is too narrow.
  const struct {
    const char* create;
    const char* table;
    std::optional<int> state;
  } cases[] = {
      {"CREATE TABLE KovaCalibration (Id, ModelType)", "KovaCalibration", std::nullopt},
      {"CREATE TABLE FrameMzCalibration (Id, ModelType, CalibrationState)", "FrameMzCalibration", 7},
      {"CREATE TABLE Other (Id)", "RefMzCalibration", 1},
  };
  for (const auto& c : cases) {
    auto db = database({c.create});
    EXPECT_THAT([&] { CalibrationTableReader(*db, c.table, 0, "", c.state); },
                ThrowsMessage<std::runtime_error>(StrEq(std::string("Too few columns in table ") + c.table)));
  }
}

TEST_F(CalibrationTableReaderTest, LooksUpOneRowOfItsOwnState) {
  auto db = database({"CREATE TABLE KovaCalibration (Id, ModelType, CalibrationState, C0)",
                      "INSERT INTO KovaCalibration VALUES (1, 2, 1, 10.0), (1, 2, 2, 20.0), (2, 2, 1, 30.0)"});
  // Id 1 occurs in states 1 and 2, so the id alone is ambiguous and the state condition must pick
  // the value 20.0.
  const CalibrationTableReader reader(*db, "KovaCalibration", 0, "", 2);
  ovra::sqlite::SqliteQuery row;
  ASSERT_TRUE(reader.queryById(1, row));
  // The query selects Id, ModelType and then C0, so the first coefficient is field 2.
  EXPECT_EQ(row.getDoubleField(2, 0.0), 20.0);
  EXPECT_FALSE(reader.queryById(2, row));  // a row of state 1 only
  EXPECT_FALSE(reader.queryById(3, row));
}

TEST_F(CalibrationTableReaderTest, AMissingExtraColumnFailsAtTheFirstLookup) {
  auto db = database({"CREATE TABLE RefMzCalibration (Id, ModelType, CalibrationState, T1, T2, C0, C1, C2)"});
  // Four extra columns are announced but only T1 and T2 exist. The table has 8 columns and 8 - 2 -
  // 4 - 1 = 1, so the count still leaves room for a coefficient and the constructor succeeds.
  const CalibrationTableReader reader(*db, "RefMzCalibration", 4, "c.T1, c.T2, c.dC1, c.dC2, ", 1);
  ovra::sqlite::SqliteQuery row;
  EXPECT_THAT([&] { reader.queryById(1, row); },
              ThrowsMessage<ovra::sqlite::SqliteException>(HasSubstr("no such column: c.dC1")));
}

TEST(CoefficientColumns, ListsTheColumnsUpToTheCount) {
  // A negative count gives an empty list just like zero, and no separator follows the last column.
  const struct {
    std::int64_t count;
    const char* columns;
  } cases[] = {{-1, ""}, {0, ""}, {1, "c.C0"}, {3, "c.C0, c.C1, c.C2"}};
  for (const auto& c : cases) EXPECT_EQ(coefficientColumns(c.count), c.columns) << c.count;
}

}  // namespace
