#pragma once

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace ovra::sqlite {

// A cursor over the rows of one executed statement. A query from
// SqliteDatabase::execQuery owns its statement and finalizes it; a query from
// SqliteStatement::execQuery leaves the statement with its SqliteStatement.
//
// Move-only: exactly one query finalizes a statement. Texts and blobs returned
// here stay valid until the cursor moves on or the statement is reset.
class SqliteQuery {
 public:
  SqliteQuery() = default;
  SqliteQuery(sqlite3* connection, sqlite3_stmt* statement, bool atEnd, bool ownsStatement);
  SqliteQuery(SqliteQuery&& other) noexcept;
  // Finalizes the statement held so far, ignoring any error of that.
  SqliteQuery& operator=(SqliteQuery&& other) noexcept;
  SqliteQuery(const SqliteQuery&) = delete;
  SqliteQuery& operator=(const SqliteQuery&) = delete;
  ~SqliteQuery();

  bool eof() const;
  // On an error the statement is finalized when owned, reset otherwise, and
  // this query no longer has one.
  void nextRow();

  int fieldType(int index) const;
  bool fieldIsNull(int index) const;
  const unsigned char* fieldText(int index) const;
  int fieldIndex(const char* name) const;

  // Each returns nullValue when the column holds NULL, else SQLite's own
  // conversion of the column.
  int getIntField(int index, int nullValue) const;
  std::int64_t getInt64Field(int index, std::int64_t nullValue) const;
  double getDoubleField(int index, double nullValue) const;
  const char* getTextField(int index, const char* nullValue) const;
  // Stores the byte count into length; null for a NULL or empty value.
  const unsigned char* getBlobField(const char* name, int& length) const;

  void finalize();

 private:
  void requireStatement() const;
  void checkIndex(int index) const;
  void releaseIgnoringErrors() noexcept;

  sqlite3* connection_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool atEnd_ = true;
  int columnCount_ = 0;
  bool ownsStatement_ = false;
};

}  // namespace ovra::sqlite
