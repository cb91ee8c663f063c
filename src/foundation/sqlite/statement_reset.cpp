#include "foundation/sqlite/statement_reset.h"

#include <exception>

namespace ovra::sqlite {

StatementReset::~StatementReset() {
  try {
    statement_.reset();
  } catch (const std::exception&) {
    // The step's own error, if any, is what the caller needs to see.
  }
}

SqliteStatement& keptStatement(std::optional<SqliteStatement>& slot, SqliteDatabase& database, const std::string& sql) {
  if (!slot) slot = database.compileStatement(sql);
  return *slot;
}

}  // namespace ovra::sqlite
