#pragma once

#include <optional>
#include <string>

#include "foundation/sqlite/sqlite_database.h"
#include "foundation/sqlite/sqlite_statement.h"

namespace ovra::sqlite {

// Resets a kept statement whatever happens while it is used, so that it holds
// no read transaction between uses and can be bound again.
class StatementReset {
 public:
  explicit StatementReset(SqliteStatement& statement) : statement_(statement) {}
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;
  ~StatementReset();

 private:
  SqliteStatement& statement_;
};

// The statement kept in slot, compiled from sql on first use. A compilation
// that fails leaves the slot empty, so every use reports the same error.
SqliteStatement& keptStatement(std::optional<SqliteStatement>& slot, SqliteDatabase& database, const std::string& sql);

}  // namespace ovra::sqlite
