#pragma once

#include <string>

#include "foundation/sqlite/sqlite_query.h"
#include "foundation/sqlite/sqlite_statement.h"
#include "foundation/sqlite/sqlite_table.h"

namespace ovra::sqlite {

// One SQLite connection. Callers hold it in shared ownership; every statement
// and query made from it must be gone before it is destroyed.
class SqliteDatabase {
 public:
  static constexpr int kDefaultBusyTimeoutMs = 60000;

  SqliteDatabase() = default;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Opens (and creates, when missing) the database at a UTF-8 path. After a
  // failure the handle SQLite returned is kept, and closed by the destructor.
  void open(const std::string& path);

  SqliteStatement compileStatement(const char* sql);
  SqliteStatement compileStatement(const std::string& sql) { return compileStatement(sql.c_str()); }

  // Compiles and steps once; the query owns the statement.
  SqliteQuery execQuery(const char* sql);
  SqliteQuery execQuery(const std::string& sql) { return execQuery(sql.c_str()); }

  // Runs the SQL and returns the number of rows it changed.
  int execUpdate(const char* sql);
  int execUpdate(const std::string& sql) { return execUpdate(sql.c_str()); }

  SqliteTable getTable(const char* sql);
  SqliteTable getTable(const std::string& sql) { return getTable(sql.c_str()); }

 private:
  void requireOpen() const;
  sqlite3_stmt* compile(const char* sql);

  sqlite3* connection_ = nullptr;
  int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
};

}  // namespace ovra::sqlite
