#include "foundation/sqlite/sqlite_query.h"

#include <cstring>
#include <utility>

#include <sqlite3.h>

#include "foundation/sqlite/engine_calls.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace ovra::sqlite {

SqliteQuery::SqliteQuery(sqlite3* connection, sqlite3_stmt* statement, bool atEnd, bool ownsStatement)
    : connection_(connection),
      statement_(statement),
      atEnd_(atEnd),
      columnCount_(sqlite3_column_count(statement)),
      ownsStatement_(ownsStatement) {}

SqliteQuery::SqliteQuery(SqliteQuery&& other) noexcept
    : connection_(other.connection_),
      statement_(std::exchange(other.statement_, nullptr)),
      atEnd_(other.atEnd_),
      columnCount_(other.columnCount_),
      ownsStatement_(other.ownsStatement_) {}

SqliteQuery& SqliteQuery::operator=(SqliteQuery&& other) noexcept {
  if (this != &other) {
    releaseIgnoringErrors();
    connection_ = other.connection_;
    statement_ = std::exchange(other.statement_, nullptr);
    atEnd_ = other.atEnd_;
    columnCount_ = other.columnCount_;
    ownsStatement_ = other.ownsStatement_;
  }
  return *this;
}

SqliteQuery::~SqliteQuery() { releaseIgnoringErrors(); }

void SqliteQuery::releaseIgnoringErrors() noexcept {
  try {
    finalize();
  } catch (...) {
    // Nothing can be done about a failed finalization here; SQLite has freed
    // the statement regardless.
  }
}

void SqliteQuery::requireStatement() const {
  if (statement_ == nullptr) throw SqliteException(kDbLayerError, "Null Virtual Machine pointer");
}

void SqliteQuery::checkIndex(int index) const {
  requireStatement();
  if (index < 0 || index > columnCount_ - 1) throw SqliteException(kDbLayerError, "Invalid field index requested");
}

bool SqliteQuery::eof() const {
  requireStatement();
  return atEnd_;
}

void SqliteQuery::nextRow() {
  requireStatement();
  const int result = engineCall([&] { return sqlite3_step(statement_); });
  if (result == SQLITE_DONE) {
    atEnd_ = true;
    return;
  }
  if (result == SQLITE_ROW) return;
  const int code =
      engineCall([&] { return ownsStatement_ ? sqlite3_finalize(statement_) : sqlite3_reset(statement_); });
  statement_ = nullptr;
  throw SqliteException(code, sqlite3_errmsg(connection_));
}

int SqliteQuery::fieldType(int index) const {
  checkIndex(index);
  return sqlite3_column_type(statement_, index);
}

bool SqliteQuery::fieldIsNull(int index) const { return fieldType(index) == SQLITE_NULL; }

const unsigned char* SqliteQuery::fieldText(int index) const {
  checkIndex(index);
  return sqlite3_column_text(statement_, index);
}

int SqliteQuery::fieldIndex(const char* name) const {
  requireStatement();
  if (name != nullptr) {
    for (int column = 0; column < columnCount_; ++column) {
      const char* columnName = sqlite3_column_name(statement_, column);
      if (columnName != nullptr && std::strcmp(name, columnName) == 0) return column;
    }
  }
  throw SqliteException(kDbLayerError, "Invalid field name requested");
}

int SqliteQuery::getIntField(int index, int nullValue) const {
  return fieldIsNull(index) ? nullValue : sqlite3_column_int(statement_, index);
}

std::int64_t SqliteQuery::getInt64Field(int index, std::int64_t nullValue) const {
  return fieldIsNull(index) ? nullValue : sqlite3_column_int64(statement_, index);
}

double SqliteQuery::getDoubleField(int index, double nullValue) const {
  return fieldIsNull(index) ? nullValue : sqlite3_column_double(statement_, index);
}

const char* SqliteQuery::getTextField(int index, const char* nullValue) const {
  return fieldIsNull(index) ? nullValue : reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
}

const unsigned char* SqliteQuery::getBlobField(const char* name, int& length) const {
  const int column = fieldIndex(name);
  // The blob pointer first: asking for the size may convert the value.
  const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
  length = sqlite3_column_bytes(statement_, column);
  return blob;
}

void SqliteQuery::finalize() {
  if (statement_ == nullptr || !ownsStatement_) return;
  const int result = engineCall([&] { return sqlite3_finalize(std::exchange(statement_, nullptr)); });
  if (result != SQLITE_OK) throw SqliteException(result, sqlite3_errmsg(connection_));
}

}  // namespace ovra::sqlite
