#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/sqlite/sqlite_query.h"

namespace ovra::sqlite {

// A prepared statement. Bindings survive reset(), so the usual cycle is bind,
// execQuery, read the rows, reset. Move-only: one object finalizes it.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* connection, sqlite3_stmt* statement) noexcept;
  SqliteStatement(SqliteStatement&& other) noexcept;
  // Finalizes the statement held so far first; when that fails the error
  // propagates and nothing is moved.
  SqliteStatement& operator=(SqliteStatement&& other);  // NOLINT(performance-noexcept-move-constructor)
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Parameters are 1-based, as in SQL.
  void bindInt64(int parameter, std::int64_t value);
  // The text is copied, so it need not outlive the call.
  void bindText(int parameter, std::string_view value);

  // Steps once; the query stands on the first row or at the end and does not
  // own the statement.
  SqliteQuery execQuery();
  void reset();
  void finalize();

 private:
  void requireStatement() const;

  sqlite3* connection_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace ovra::sqlite
