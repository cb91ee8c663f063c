#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/sqlite/sqlite_database.h"
#include "foundation/sqlite/sqlite_query.h"
#include "foundation/sqlite/sqlite_statement.h"

namespace ovra::io::calibration {

// Reads calibration rows by id from a table of the form
//
//   Id, ModelType[, CalibrationState], <extra columns>, C0, C1, ...
//
// where the number of coefficient columns C<n> is whatever the table has: every
// column beyond the fixed and the extra ones counts as one. The result row of a
// lookup starts with Id (column 0) and ModelType (column 1), then the extra
// columns in the order given, then C0 onward.
class CalibrationTableReader {
 public:
  // extraColumns is select-list text in which every column carries the alias
  // "c." and a trailing ", ", e.g. "c.T1, c.T2, " (empty when there are none).
  // With a calibration state, lookups see only the rows of that state. Throws
  // std::runtime_error "Too few columns in table <name>" when the table (or
  // a missing table) has no room for a single coefficient.
  CalibrationTableReader(sqlite::SqliteDatabase& database, const std::string& tableName, std::uint64_t extraColumnCount,
                         const std::string& extraColumns, std::optional<int> calibrationState);

  // Runs the lookup of one id into query. True when a row with a non-NULL Id
  // exists; the query then stands on it. Each call runs a fresh query.
  bool queryById(std::int64_t id, sqlite::SqliteQuery& query) const;
  // The same lookup through a kept statement compiled from byIdSql(), with
  // the id bound; the caller resets the statement when done with the row.
  static bool queryById(std::int64_t id, sqlite::SqliteStatement& statement, sqlite::SqliteQuery& query);
  std::string byIdSql() const { return queryPrefix_ + "?"; }

  std::int64_t coefficientCount() const { return coefficientCount_; }
  // The SELECT text up to the id, ending in "= ".
  const std::string& queryPrefix() const { return queryPrefix_; }

 private:
  sqlite::SqliteDatabase& database_;
  std::optional<int> calibrationState_;
  std::int64_t coefficientCount_ = 0;
  std::int64_t fixedColumnCount_ = 0;
  std::string queryPrefix_;
};

// The ModelType of the row a lookup stands on, 0 when NULL. It is read whole,
// so that a number beyond 32 bits cannot pass for a known model.
std::int64_t readModelType(const sqlite::SqliteQuery& row);

// "c.C0, c.C1, ..., c.C<count - 1>"; empty for a count of 0 or less.
std::string coefficientColumns(std::int64_t count);

}  // namespace ovra::io::calibration
