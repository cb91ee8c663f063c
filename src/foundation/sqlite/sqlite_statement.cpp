#include "foundation/sqlite/sqlite_statement.h"

#include <utility>

#include <sqlite3.h>

#include "foundation/sqlite/engine_calls.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace ovra::sqlite {

SqliteStatement::SqliteStatement(sqlite3* connection, sqlite3_stmt* statement) noexcept
    : connection_(connection), statement_(statement) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(other.connection_), statement_(std::exchange(other.statement_, nullptr)) {}

// May throw: see the declaration.
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) {  // NOLINT(performance-noexcept-move-constructor)
  if (this != &other) {
    finalize();
    connection_ = other.connection_;
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() {
  try {
    finalize();
  } catch (...) {
    // SQLite frees the statement even when finalization reports an error.
  }
}

void SqliteStatement::requireStatement() const {
  if (statement_ == nullptr) throw SqliteException(kDbLayerError, "Null Virtual Machine pointer");
}

void SqliteStatement::bindInt64(int parameter, std::int64_t value) {
  requireStatement();
  const int result = sqlite3_bind_int64(statement_, parameter, value);
  if (result != SQLITE_OK) throw SqliteException(result, "Error binding int64 param");
}

void SqliteStatement::bindText(int parameter, std::string_view value) {
  requireStatement();
  const int result =
      sqlite3_bind_text64(statement_, parameter, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (result != SQLITE_OK) throw SqliteException(result, "Error binding text param");
}

SqliteQuery SqliteStatement::execQuery() {
  if (connection_ == nullptr) throw SqliteException(kDbLayerError, "Database not open");
  requireStatement();
  const int result = engineCall([&] { return sqlite3_step(statement_); });
  if (result == SQLITE_DONE) return SqliteQuery(connection_, statement_, true, false);
  if (result == SQLITE_ROW) return SqliteQuery(connection_, statement_, false, false);
  // The code that resetting reports, and the message as it stands after it.
  const int code = engineCall([&] { return sqlite3_reset(statement_); });
  throw SqliteException(code, sqlite3_errmsg(connection_));
}

void SqliteStatement::reset() {
  if (statement_ == nullptr) return;
  const int result = engineCall([&] { return sqlite3_reset(statement_); });
  if (result != SQLITE_OK) throw SqliteException(result, sqlite3_errmsg(connection_));
}

void SqliteStatement::finalize() {
  if (statement_ == nullptr) return;
  const int result = engineCall([&] { return sqlite3_finalize(std::exchange(statement_, nullptr)); });
  if (result != SQLITE_OK) throw SqliteException(result, sqlite3_errmsg(connection_));
}

}  // namespace ovra::sqlite
