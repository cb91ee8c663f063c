#include "calibration-table-reader/calibration_table_reader.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::calibration {
namespace {

// Id and ModelType, and CalibrationState in a recalibration database.
constexpr std::int64_t kFixedColumns = 2;
constexpr std::int64_t kFixedColumnsWithState = 3;
constexpr int kModelTypeColumn = 1;

bool standsOnRow(const sqlite::SqliteQuery& query) { return !query.eof() && !query.fieldIsNull(0); }

}  // namespace

CalibrationTableReader::CalibrationTableReader(sqlite::SqliteDatabase& database, const std::string& tableName,
                                               std::uint64_t extraColumnCount, const std::string& extraColumns,
                                               std::optional<int> calibrationState)
    : database_(database),
      calibrationState_(calibrationState),
      fixedColumnCount_(calibrationState ? kFixedColumnsWithState : kFixedColumns) {
  // A missing table has no rows here, and so too few columns.
  const std::int64_t columns = database_.getTable("PRAGMA TABLE_INFO(" + tableName + ");").numRows();
  if (columns < fixedColumnCount_ + 1) OVRA_THROW(std::runtime_error("Too few columns in table " + tableName));
  coefficientCount_ = columns - fixedColumnCount_ - static_cast<std::int64_t>(extraColumnCount);

  queryPrefix_ =
      "SELECT c.Id, c.ModelType, " + extraColumns + coefficientColumns(coefficientCount_) + " FROM " + tableName;
  if (calibrationState_)
    queryPrefix_ += " c WHERE c.CalibrationState=" + std::to_string(*calibrationState_) + " AND c.Id = ";
  else
    queryPrefix_ += " c WHERE c.Id = ";
}

bool CalibrationTableReader::queryById(std::int64_t id, sqlite::SqliteQuery& query) const {
  query = database_.execQuery(queryPrefix_ + std::to_string(id));
  return standsOnRow(query);
}

bool CalibrationTableReader::queryById(std::int64_t id, sqlite::SqliteStatement& statement,
                                       sqlite::SqliteQuery& query) {
  statement.bindInt64(1, id);
  query = statement.execQuery();
  return standsOnRow(query);
}

std::int64_t readModelType(const sqlite::SqliteQuery& row) { return row.getInt64Field(kModelTypeColumn, 0); }

std::string coefficientColumns(std::int64_t count) {
  std::string columns;
  for (std::int64_t i = 0; i < count; ++i) {
    if (i > 0) columns += ", ";
    columns += "c.C" + std::to_string(i);
  }
  return columns;
}

}  // namespace ovra::io::calibration
