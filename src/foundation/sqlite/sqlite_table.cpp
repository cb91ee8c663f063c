#include "foundation/sqlite/sqlite_table.h"

#include <utility>

#include <sqlite3.h>

#include "foundation/sqlite/sqlite_exception.h"

namespace ovra::sqlite {

SqliteTable::SqliteTable(char** results, int rows, int columns) noexcept
    : columns_(columns), rows_(rows), results_(results) {}

SqliteTable::SqliteTable(SqliteTable&& other) noexcept
    : columns_(other.columns_), rows_(other.rows_), results_(std::exchange(other.results_, nullptr)) {}

SqliteTable& SqliteTable::operator=(SqliteTable&& other) noexcept {
  if (this != &other) {
    sqlite3_free_table(results_);
    columns_ = other.columns_;
    rows_ = other.rows_;
    results_ = std::exchange(other.results_, nullptr);
  }
  return *this;
}

SqliteTable::~SqliteTable() { sqlite3_free_table(results_); }

int SqliteTable::numRows() const {
  if (results_ == nullptr) throw SqliteException(kDbLayerError, "Null Results pointer");
  return rows_;
}

}  // namespace ovra::sqlite
