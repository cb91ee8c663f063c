#pragma once

namespace ovra::sqlite {

// The whole result of SqliteDatabase::getTable. Move-only: it owns SQLite's
// result array.
class SqliteTable {
 public:
  SqliteTable() = default;
  SqliteTable(char** results, int rows, int columns) noexcept;
  SqliteTable(SqliteTable&& other) noexcept;
  SqliteTable& operator=(SqliteTable&& other) noexcept;
  SqliteTable(const SqliteTable&) = delete;
  SqliteTable& operator=(const SqliteTable&) = delete;
  ~SqliteTable();

  int numRows() const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  char** results_ = nullptr;
};

}  // namespace ovra::sqlite
