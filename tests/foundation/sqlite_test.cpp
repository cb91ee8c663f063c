/*
 * Exercises a thin layer over SQLite: its exception, database, query, statement and table classes.
 * Most tests share a fixture that opens a fresh in-memory database with three rows, so changes
 * made by one test never reach another. Rows come from a query run directly on the database or
 * from a compiled statement, which is bound, executed and then reset before it is used again.
 * Errors are mostly compared by their full text, "name[code]: message"; code 1000 marks misuse
 * that the layer detects itself.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "foundation/sqlite/sqlite_database.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace {

using ovra::sqlite::SqliteDatabase;
using ovra::sqlite::SqliteException;
using ovra::sqlite::SqliteQuery;
using ovra::sqlite::SqliteStatement;
using ovra::sqlite::SqliteTable;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Queries and statements can change owner by a move, but a copy would leave two objects finalizing
// one SQLite handle.
static_assert(!std::is_copy_constructible_v<SqliteQuery> && std::is_move_constructible_v<SqliteQuery>);
static_assert(!std::is_copy_constructible_v<SqliteStatement> && std::is_move_constructible_v<SqliteStatement>);
static_assert(!std::is_copy_constructible_v<SqliteTable> && !std::is_copy_constructible_v<SqliteDatabase>);

// Rows 1 to 3; row 2 has NULLs. Evaluating "bad" on row 2 fails at run time
// with an integer overflow, which lets a later step fail after a good row.
class SqliteLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    db.open(":memory:");
    // One call runs all statements of the text. The blob in row 1 starts with a zero byte, so code
    // that treats it as a string would lose it; x'' in row 3 is an empty blob, not NULL.
    db.execUpdate(
        "CREATE TABLE t (id INTEGER, name TEXT, value REAL, data BLOB);"
        "INSERT INTO t VALUES (1, 'one', 1.5, x'00ff10'), (2, NULL, NULL, NULL), (3, '12abc', 3.0, x'');");
  }
  // The lowest 64-bit integer has no positive counterpart, so SQLite's abs() raises an error for
  // it. Row 1 takes the ELSE branch and yields 1, so the first step succeeds and the second fails.
  static constexpr const char* kFailsOnSecondRow =
      "SELECT CASE WHEN id = 2 THEN abs(-9223372036854775807 - 1) ELSE id END FROM t";

  // Queries and statements local to a test body are destroyed before this member, so the
  // connection outlives them.
  SqliteDatabase db;
};

TEST(SqliteException, NamesTheCodeAndKeepsTheMessage) {
  // Code 266 is an extended SQLite code (10 + 256) and is reported as unknown, with its full
  // number. A null message counts as empty text, which leaves the trailing space in the last case.
  const struct {
    int code;
    const char* message;
    const char* text;
  } cases[] = {
      {0, "fine", "SQLITE_OK[0]: fine"},
      {5, "database is locked", "SQLITE_BUSY[5]: database is locked"},
      {14, "x", "SQLITE_CANTOPEN[14]: x"},
      {25, "x", "SQLITE_RANGE[25]: x"},
      {100, "x", "SQLITE_ROW[100]: x"},
      {101, "x", "SQLITE_DONE[101]: x"},
      {1000, "Database not open", "DB_LAYER_ERROR[1000]: Database not open"},
      {26, "file is not a database", "UNKNOWN_ERROR[26]: file is not a database"},
      {266, "x", "UNKNOWN_ERROR[266]: x"},
      {-1, nullptr, "UNKNOWN_ERROR[-1]: "},
  };
  for (const auto& c : cases) {
    const SqliteException e(c.code, c.message);
    EXPECT_STREQ(e.what(), c.text);
    EXPECT_EQ(e.errorCode(), c.code);
  }
}

TEST(SqliteLayerWithoutConnection, EveryOperationSaysNotOpen) {
  SqliteDatabase closed;
  const auto notOpen = ThrowsMessage<SqliteException>(StrEq("DB_LAYER_ERROR[1000]: Database not open"));
  EXPECT_THAT([&] { closed.execQuery("SELECT 1"); }, notOpen);
  EXPECT_THAT([&] { closed.execUpdate("SELECT 1"); }, notOpen);
  EXPECT_THAT([&] { closed.getTable("SELECT 1"); }, notOpen);
  EXPECT_THAT([&] { closed.compileStatement("SELECT 1"); }, notOpen);
  // Without a connection, executing reports "not open" although there is no compiled statement
  // either; binding, further down, reports the missing statement.
  EXPECT_THAT([] { SqliteStatement().execQuery(); }, notOpen);

  const auto noStatement = ThrowsMessage<SqliteException>(StrEq("DB_LAYER_ERROR[1000]: Null Virtual Machine pointer"));
  // Even eof() throws here instead of returning true, so an object without a statement cannot be
  // mistaken for a result without rows.
  SqliteQuery empty;
  EXPECT_THAT([&] { empty.eof(); }, noStatement);
  EXPECT_THAT([&] { empty.nextRow(); }, noStatement);
  EXPECT_THAT([&] { empty.fieldType(0); }, noStatement);
  EXPECT_THAT([&] { empty.fieldIndex("id"); }, noStatement);
  EXPECT_THAT([] { SqliteStatement().bindInt64(1, 1); }, noStatement);
  EXPECT_THAT([] { SqliteTable().numRows(); },
              ThrowsMessage<SqliteException>(StrEq("DB_LAYER_ERROR[1000]: Null Results pointer")));
}

TEST(SqliteLayerOpen, FailureCarriesSqlitesCodeAndText) {
  // SQLite creates a missing file but not a missing directory, so this open fails.
  const auto missing = std::filesystem::temp_directory_path() / "ovra-no-such-dir" / "x.db";
  SqliteDatabase db;
  EXPECT_THAT([&] { db.open(missing.string()); },
              ThrowsMessage<SqliteException>(StrEq("SQLITE_CANTOPEN[14]: unable to open database file")));
}

TEST_F(SqliteLayer, QueryWalksRowsAndReadsTypedFields) {
  // execQuery already stands on the first row, so fields are read before any nextRow().
  SqliteQuery query = db.execQuery("SELECT id, name, value, data FROM t ORDER BY id");
  ASSERT_FALSE(query.eof());
  EXPECT_EQ(query.getIntField(0, -1), 1);
  EXPECT_STREQ(query.getTextField(1, "null"), "one");
  EXPECT_EQ(query.getDoubleField(2, -1), 1.5);
  // Starts at -1 so that a call that leaves it untouched is noticed.
  int length = -1;
  const unsigned char* blob = query.getBlobField("data", length);
  ASSERT_EQ(length, 3);
  EXPECT_EQ(std::memcmp(blob, "\x00\xff\x10", 3), 0);

  // In row 2 every column but id is NULL, so each getter returns the default passed to it.
  // fieldText and getBlobField take no default and return a null pointer.
  query.nextRow();
  EXPECT_TRUE(query.fieldIsNull(1));
  EXPECT_EQ(query.getIntField(1, 7), 7);
  EXPECT_EQ(query.getInt64Field(2, -8), -8);
  EXPECT_EQ(query.getDoubleField(2, 0.25), 0.25);
  EXPECT_STREQ(query.getTextField(1, "none"), "none");
  EXPECT_EQ(query.fieldText(1), nullptr);
  EXPECT_EQ(query.getBlobField("data", length), nullptr);
  EXPECT_EQ(length, 0);

  query.nextRow();
  // SQLite converts a text to the number at its start.
  EXPECT_EQ(query.getIntField(1, -1), 12);
  EXPECT_EQ(query.fieldType(0), SQLITE_INTEGER);
  // The step past the third row finds nothing more, which is the normal end and not an error.
  query.nextRow();
  EXPECT_TRUE(query.eof());
}

TEST_F(SqliteLayer, AnEmptyBlobIsNoNullYetHasNoBytes) {
  // A blob of length zero comes back as a null pointer, just like NULL. Only fieldIsNull and
  // fieldType tell the two apart.
  SqliteQuery query = db.execQuery("SELECT X'' AS data");
  EXPECT_FALSE(query.fieldIsNull(0));
  EXPECT_EQ(query.fieldType(0), SQLITE_BLOB);
  int length = -1;
  EXPECT_EQ(query.getBlobField("data", length), nullptr);
  EXPECT_EQ(length, 0);
}

// execQuery makes the first step itself, so the end is known before any nextRow().
TEST_F(SqliteLayer, EmptyResultIsAtEndAtOnce) { EXPECT_TRUE(db.execQuery("SELECT id FROM t WHERE id > 10").eof()); }

TEST_F(SqliteLayer, RejectsBadColumns) {
  SqliteQuery query = db.execQuery("SELECT id, name FROM t");
  const auto badIndex = ThrowsMessage<SqliteException>(StrEq("DB_LAYER_ERROR[1000]: Invalid field index requested"));
  // With two columns the valid indexes are 0 and 1; these are the nearest values outside.
  for (int index : {-1, 2}) {
    EXPECT_THAT([&] { query.fieldType(index); }, badIndex);
    EXPECT_THAT([&] { query.getIntField(index, 0); }, badIndex);
  }
  const auto badName = ThrowsMessage<SqliteException>(StrEq("DB_LAYER_ERROR[1000]: Invalid field name requested"));
  EXPECT_EQ(query.fieldIndex("name"), 1);
  // The lookup respects case, although SQL itself ignores case in column names.
  EXPECT_THAT([&] { query.fieldIndex("Name"); }, badName);
  EXPECT_THAT([&] { query.fieldIndex(nullptr); }, badName);
}

TEST_F(SqliteLayer, StepErrorOfAMovedQueryEndsItWithSqlitesText) {
  SqliteDatabase other;
  other.open(":memory:");
  // The query first stands on a row of another connection, whose message would be "not an error".
  SqliteQuery moved = other.execQuery("SELECT 1");
  // The move has to take over the connection together with the statement, because the error text
  // is read from the connection.
  moved = db.execQuery(kFailsOnSecondRow);
  EXPECT_THAT([&] { moved.nextRow(); }, ThrowsMessage<SqliteException>(StrEq("SQLITE_ERROR[1]: integer overflow")));
  // After the failed step the query holds no statement any more, so it behaves like an empty one.
  EXPECT_THAT([&] { moved.eof(); },
              ThrowsMessage<SqliteException>(StrEq("DB_LAYER_ERROR[1000]: Null Virtual Machine pointer")));
}

TEST_F(SqliteLayer, StatementOutlivesItsQueriesAndRunsAgain) {
  SqliteStatement statement = db.compileStatement("SELECT name FROM t WHERE id = ?");
  // Parameters are counted from 1, columns from 0.
  statement.bindInt64(1, 1);
  { EXPECT_STREQ(statement.execQuery().getTextField(0, ""), "one"); }
  // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset must
  // come before the next bind.
  statement.reset();
  statement.bindInt64(1, 3);
  EXPECT_STREQ(statement.execQuery().getTextField(0, ""), "12abc");
  statement.reset();
  // Bindings survive the reset.
  EXPECT_STREQ(statement.execQuery().getTextField(0, ""), "12abc");
  statement.reset();
  // The SQL has a single parameter, so index 2 is out of range. The code is SQLite's, the text is
  // the layer's own.
  EXPECT_THAT([&] { statement.bindInt64(2, 0); },
              ThrowsMessage<SqliteException>(StrEq("SQLITE_RANGE[25]: Error binding int64 param")));
}

TEST_F(SqliteLayer, FirstStepErrorIsReportedWithSqlitesText) {
  // The only row overflows, so the first step fails and execQuery itself throws.
  const char* failsAtOnce = "SELECT abs(-9223372036854775807 - 1)";
  const auto overflow = ThrowsMessage<SqliteException>(StrEq("SQLITE_ERROR[1]: integer overflow"));
  EXPECT_THAT([&] { db.execQuery(failsAtOnce); }, overflow);
  SqliteStatement statement = db.compileStatement(failsAtOnce);
  EXPECT_THAT([&] { statement.execQuery(); }, overflow);
  // The statement was reset, not finalized: it fails again the same way.
  EXPECT_THAT([&] { statement.execQuery(); }, overflow);
}

TEST_F(SqliteLayer, StatementSurvivesAStepErrorOfItsQuery) {
  SqliteStatement statement = db.compileStatement(kFailsOnSecondRow);
  {
    // This query only borrows the compiled statement, so neither its failed step nor its
    // destructor may finalize it.
    SqliteQuery query = statement.execQuery();
    EXPECT_THROW(query.nextRow(), SqliteException);
  }
  statement.reset();
  EXPECT_EQ(statement.execQuery().getIntField(0, 0), 1);
}

TEST_F(SqliteLayer, TextParameterIsNeverPartOfTheSql) {
  // A doubled quote in SQL stands for one, so the stored name is exactly the text bound below and
  // the count is 1. Pasted into the SQL, that text would make the condition true for all four
  // rows.
  db.execUpdate("INSERT INTO t (id, name) VALUES (4, 'x'' OR ''1''=''1')");
  SqliteStatement statement = db.compileStatement("SELECT COUNT(*) FROM t WHERE name = ?");
  statement.bindText(1, "x' OR '1'='1");
  EXPECT_EQ(statement.execQuery().getIntField(0, -1), 1);
  statement.reset();
  // The view covers just "one". Binding must use its length; reading on to the terminator would
  // search for "one-and-more" and count 0.
  statement.bindText(1, std::string_view("one-and-more", 3));
  EXPECT_EQ(statement.execQuery().getIntField(0, -1), 1);
}

TEST_F(SqliteLayer, MoveAssignedStatementFinalizesTheOldOne) {
  SqliteStatement statement = db.compileStatement("SELECT 1");
  // Nothing else owns the old statement, so the assignment has to finalize it.
  statement = db.compileStatement("SELECT 2");
  EXPECT_EQ(statement.execQuery().getIntField(0, 0), 2);
  statement.reset();
  SqliteStatement taken = std::move(statement);
  // The moved-from statement is empty and throws like a default-constructed one.
  EXPECT_THROW(statement.execQuery(), SqliteException);
  EXPECT_EQ(taken.execQuery().getIntField(0, 0), 2);
}

TEST_F(SqliteLayer, UpdatesCountChangesAndReportExecErrors) {
  // SQLite counts the rows an UPDATE matches: rows 1 and 2.
  EXPECT_EQ(db.execUpdate("UPDATE t SET value = 0 WHERE id < 3"), 2);
  EXPECT_EQ(db.execUpdate("PRAGMA busy_timeout=15000"), 2);  // a pragma changes nothing; the count stays
  EXPECT_THAT([&] { db.execUpdate("DELETE FROM nope"); },
              ThrowsMessage<SqliteException>(StrEq("SQLITE_ERROR[1]: no such table: nope")));
  EXPECT_THAT([&] { db.execQuery("SELECT * FROM nope"); },
              ThrowsMessage<SqliteException>(StrEq("SQLITE_ERROR[1]: no such table: nope")));
}

TEST_F(SqliteLayer, TableCountsRows) {
  EXPECT_EQ(db.getTable("PRAGMA TABLE_INFO(t);").numRows(), 4);
  EXPECT_EQ(db.getTable("SELECT * FROM t WHERE id > 10").numRows(), 0);
  EXPECT_THAT([&] { db.getTable("SELECT * FROM nope"); },
              ThrowsMessage<SqliteException>(StrEq("SQLITE_ERROR[1]: no such table: nope")));
}

}  // namespace
