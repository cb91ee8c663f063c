/*
 * Checks how a query for a single value turns the first column of the first row into a C++ type,
 * and which error each unexpected result raises. Each test gets a fresh in-memory database whose
 * table holds a unique key, duplicates, a NULL, a key with a quote and an empty value. The
 * optional form returns none where the plain form throws for a missing row. Most failures are
 * compared by their full message, which ends with the SQL as it was passed in.
 */
#include <cstdint>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/exception/get_error_info.hpp>
#include <boost/optional/optional_io.hpp>

#include "foundation/diagnostics/stack_trace.h"
#include "foundation/sqlite/checked_query.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace {

using ovra::sqlite::simpleCheckedOptionalQuery;
using ovra::sqlite::simpleCheckedQuery;
using ovra::sqlite::SqliteDatabase;
using ovra::sqlite::SqliteException;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

class CheckedQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    db.open(":memory:");
    // The values are stored as text, so reading 42 as an int exercises the conversion. The NULL
    // row of 'Null' is inserted before its '3', because the NULL test needs it to be the first row
    // read.
    db.execUpdate(
        "CREATE TABLE GlobalMetadata (Key TEXT, Value TEXT);"
        "INSERT INTO GlobalMetadata VALUES ('Count', '42'), ('Twice', '1'), ('Twice', '2'), ('Null', NULL),"
        " ('Null', '3'), ('It''s', 'quoted'), ('Empty', '');");
  }

  // Compares the whole message, so the argument must be exactly the SQL that was run.
  static auto wrongType(const std::string& sql) {
    return ThrowsMessage<std::runtime_error>(StrEq("Query result has wrong type: " + sql));
  }

  SqliteDatabase db;
};

TEST_F(CheckedQuery, ConvertsTheWholeTextLikeLexicalCast) {
  // A minus sign is accepted for unsigned types and wraps around: -1 becomes 2^32 - 1 =
  // 4294967295.
  EXPECT_EQ(simpleCheckedOptionalQuery<unsigned int>(db, "SELECT '-1'"), 4294967295u);
  EXPECT_EQ(simpleCheckedOptionalQuery<unsigned int>(db, "SELECT '+7'"), 7u);
  EXPECT_EQ(simpleCheckedOptionalQuery<std::uint64_t>(db, "SELECT '-1'"), UINT64_MAX);
  // The magnitude is one more than INT64_MAX, so converting the digits as signed and negating
  // afterwards would overflow.
  EXPECT_EQ(simpleCheckedOptionalQuery<std::int64_t>(db, "SELECT -9223372036854775808"), INT64_MIN);
  EXPECT_EQ(simpleCheckedQuery<int>(db, "SELECT -12"), -12);
  EXPECT_EQ(simpleCheckedOptionalQuery<std::string>(db, "SELECT ''"), std::string());
  // An empty blob reads as the empty text.
  EXPECT_EQ(simpleCheckedOptionalQuery<std::string>(db, "SELECT X''"), std::string());
  EXPECT_EQ(simpleCheckedQuery<std::string>(db, "SELECT zeroblob(0)"), std::string());
  // Text is taken whole, inner space included, and columns after the first are ignored.
  EXPECT_EQ(simpleCheckedQuery<std::string>(db, "SELECT 'a b', 'ignored'"), "a b");
  // A bool is read as a number that must equal 0 or 1, so signs and leading zeros pass. The minus
  // in -0 is fine, whereas -1 is refused below.
  for (const char* text : {"1", "+1", "001"})
    EXPECT_TRUE(simpleCheckedQuery<bool>(db, std::string("SELECT '") + text + "'"));
  for (const char* text : {"0", "-0", "000"})
    EXPECT_FALSE(simpleCheckedQuery<bool>(db, std::string("SELECT '") + text + "'"));

  // 4294967296 is one above the largest 32-bit unsigned value. Empty text is a valid string but
  // holds no digits, so it is an error for a number.
  for (const char* sql : {"SELECT '4294967296'", "SELECT ''", "SELECT '1e3'", "SELECT X''"})
    EXPECT_THAT([&] { simpleCheckedOptionalQuery<unsigned int>(db, sql); }, wrongType(sql));
  // Nothing may surround the digits, not even a space, and a fraction is refused even when it is
  // zero. 2147483648 is INT_MAX + 1.
  for (const char* sql : {"SELECT '12.0'", "SELECT ' 12'", "SELECT '12 '", "SELECT 2147483648"})
    EXPECT_THAT([&] { simpleCheckedOptionalQuery<int>(db, sql); }, wrongType(sql));
  for (const char* sql : {"SELECT 'true'", "SELECT '2'", "SELECT ''", "SELECT '-1'", "SELECT X''"})
    EXPECT_THAT([&] { simpleCheckedOptionalQuery<bool>(db, sql); }, wrongType(sql));
  // One above INT64_MAX.
  const char* tooBig = "SELECT '9223372036854775808'";
  EXPECT_THAT([&] { simpleCheckedOptionalQuery<std::int64_t>(db, tooBig); }, wrongType(tooBig));
}

TEST_F(CheckedQuery, ReportsEachDeviationWithTheSql) {
  const std::string none = "SELECT Value FROM GlobalMetadata WHERE Key='Missing'";
  EXPECT_EQ(simpleCheckedOptionalQuery<int>(db, none), boost::none);
  EXPECT_THAT([&] { simpleCheckedQuery<int>(db, none); },
              ThrowsMessage<std::runtime_error>(StrEq("Query result unexpectedly empty: " + none)));

  // NULL is checked before any further row.
  const std::string null = "SELECT Value FROM GlobalMetadata WHERE Key='Null'";
  // NULL is an error even for the optional form, so none means that no row matched, not that its
  // value was NULL.
  EXPECT_THAT([&] { simpleCheckedOptionalQuery<int>(db, null); },
              ThrowsMessage<std::runtime_error>(StrEq("Query result unexpectedly NULL: " + null)));

  const std::string twice = "SELECT Value FROM GlobalMetadata WHERE Key='Twice'";
  // The first row, '1', converts to int without error, so the check for a second row is reached.
  EXPECT_THAT([&] { simpleCheckedQuery<int>(db, twice); },
              ThrowsMessage<std::runtime_error>(StrEq("Query resulted in more than one result: " + twice)));
  // The type is checked before the second row.
  EXPECT_THAT([&] { simpleCheckedQuery<bool>(db, "SELECT Value FROM GlobalMetadata WHERE Key IN ('Count', 'Twice')"); },
              wrongType("SELECT Value FROM GlobalMetadata WHERE Key IN ('Count', 'Twice')"));

  // An error from SQLite itself keeps its own type and text, and the SQL is not appended.
  EXPECT_THAT([&] { simpleCheckedQuery<int>(db, "SELECT Value FROM Nowhere"); },
              ThrowsMessage<SqliteException>(StrEq("SQLITE_ERROR[1]: no such table: Nowhere")));
}

TEST_F(CheckedQuery, DeviationsCarryAStackTrace) {
  try {
    simpleCheckedQuery<int>(db, "SELECT NULL");
    FAIL() << "no exception";
  } catch (const boost::exception& e) {
    const auto* trace = boost::get_error_info<ovra::diag::StackTraceInfo>(e);
    // get_error_info returns a null pointer when nothing is attached, so this must stop the test
    // before the dereference.
    ASSERT_NE(trace, nullptr);
    EXPECT_GE(trace->size(), 2u);
  }
}

TEST_F(CheckedQuery, BoundParametersTakeCallerTextVerbatim) {
  const std::string byKey = "SELECT Value FROM GlobalMetadata WHERE Key = ?";
  // A bound value is compared as plain data. "It's" needs no doubled quote, and "' OR ''='"
  // matches no key, whereas pasted between quotes in the SQL it would make the condition true for
  // every row.
  EXPECT_EQ(simpleCheckedQuery<int>(db, byKey, {std::string_view("Count")}), 42);
  EXPECT_EQ(simpleCheckedQuery<std::string>(db, byKey, {std::string_view("It's")}), "quoted");
  EXPECT_EQ(simpleCheckedOptionalQuery<std::string>(db, byKey, {std::string_view("' OR ''='")}), boost::none);
  // A row with an empty value gives an empty string, which differs from none.
  EXPECT_EQ(simpleCheckedOptionalQuery<std::string>(db, byKey, {std::string_view("Empty")}), std::string());
  EXPECT_THAT([&] { simpleCheckedQuery<int>(db, byKey, {std::string_view("Missing")}); },
              ThrowsMessage<std::runtime_error>(StrEq("Query result unexpectedly empty: " + byKey)));
  const std::string key = "Count";
  // Values bind in the order of the question marks and may mix integers and text. SQLite turns the
  // stored '42' into a number for the sum, so -2 + 42 = 40.
  EXPECT_EQ(simpleCheckedQuery<std::int64_t>(db, "SELECT ? + Value FROM GlobalMetadata WHERE Key = ?", {-2, key}), 40);
  // Two values for one placeholder raise an error instead of dropping the extra one.
  EXPECT_THROW(simpleCheckedQuery<int>(db, byKey, {std::string_view("a"), std::string_view("b")}), SqliteException);
}

}  // namespace
