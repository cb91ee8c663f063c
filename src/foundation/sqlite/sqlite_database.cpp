/*
 * Wraps one SQLite connection, from opening through compiling and running SQL to closing in the
 * destructor. The methods that take SQL check for a connection first and turn engine errors into
 * SqliteException. Calls that may touch the database file go through engineCall, so a fork waits
 * for them.
 */
#include "foundation/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include "foundation/sqlite/engine_calls.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace ovra::sqlite {

SqliteDatabase::~SqliteDatabase() {
  // The deferred close keeps a connection whose statements are still alive
  // (a caller's fault) until the last of them is finalized, rather than
  // leaking it.
  if (connection_ != nullptr && engineCall([&] { return sqlite3_close_v2(connection_); }) == SQLITE_OK)
    connection_ = nullptr;
}

void SqliteDatabase::requireOpen() const {
  if (connection_ == nullptr) throw SqliteException(kDbLayerError, "Database not open");
}

void SqliteDatabase::open(const std::string& path) {
  const int result = engineCall([&] { return sqlite3_open(path.c_str(), &connection_); });
  // SQLite normally sets the handle even when opening fails, so the message can be read from it
  // and the destructor still closes it.
  if (result != SQLITE_OK) throw SqliteException(result, sqlite3_errmsg(connection_));
  sqlite3_busy_timeout(connection_, busyTimeoutMs_);
}

sqlite3_stmt* SqliteDatabase::compile(const char* sql) {
  requireOpen();
  sqlite3_stmt* statement = nullptr;
  // With no tail pointer requested, only the first statement is compiled: "SELECT 1; SELECT 2"
  // runs just the first.
  const int result = engineCall([&] { return sqlite3_prepare_v2(connection_, sql, -1, &statement, nullptr); });
  if (result != SQLITE_OK) throw SqliteException(result, sqlite3_errmsg(connection_));
  return statement;
}

SqliteStatement SqliteDatabase::compileStatement(const char* sql) {
  requireOpen();
  return SqliteStatement(connection_, compile(sql));
}

SqliteQuery SqliteDatabase::execQuery(const char* sql) {
  requireOpen();
  sqlite3_stmt* statement = compile(sql);
  // The first step is taken here, so the returned query already stands on its first row or at the
  // end, and a caller can test eof before moving on.
  const int result = engineCall([&] { return sqlite3_step(statement); });
  if (result == SQLITE_DONE) return SqliteQuery(connection_, statement, true, true);
  if (result == SQLITE_ROW) return SqliteQuery(connection_, statement, false, true);
  // The code that finalizing reports, and the message as it stands after it.
  const int code = engineCall([&] { return sqlite3_finalize(statement); });
  throw SqliteException(code, sqlite3_errmsg(connection_));
}

int SqliteDatabase::execUpdate(const char* sql) {
  requireOpen();
  char* error = nullptr;
  const int result = engineCall([&] { return sqlite3_exec(connection_, sql, nullptr, nullptr, &error); });
  if (result != SQLITE_OK) throw SqliteException(result, error, true);
  // Counts the rows of the latest INSERT, UPDATE or DELETE only: after an UPDATE of 3 rows, a
  // CREATE TABLE still returns 3.
  return sqlite3_changes(connection_);
}

SqliteTable SqliteDatabase::getTable(const char* sql) {
  requireOpen();
  char** results = nullptr;
  int rows = 0;
  int columns = 0;
  char* error = nullptr;
  const int result = engineCall([&] { return sqlite3_get_table(connection_, sql, &results, &rows, &columns, &error); });
  if (result != SQLITE_OK) throw SqliteException(result, error, true);
  // The row count leaves out the heading: 2 rows of 3 columns come as 9 strings, the first 3 being
  // column names.
  return SqliteTable(results, rows, columns);
}

}  // namespace ovra::sqlite
