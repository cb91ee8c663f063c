#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include <boost/optional/optional.hpp>

#include "foundation/sqlite/sqlite_database.h"

namespace ovra::sqlite {

// Queries that must yield at most one row, whose first column is read as T
// with Boost's lexical_cast. Every deviation (NULL, a text that does not
// convert, a second row, and for the required form no row) is a
// std::runtime_error whose message ends with the SQL text; SQLite's own
// errors arrive as SqliteException.
//
// Instances: bool, int, unsigned int, std::int64_t, std::uint64_t, std::string.

template <class T>
boost::optional<T> simpleCheckedOptionalQuery(SqliteDatabase& db, const std::string& sql);

template <class T>
T simpleCheckedQuery(SqliteDatabase& db, const std::string& sql);

// A value for one "?" of the SQL, in order. Values that come from a file or a
// caller go in this way, never into the SQL text.
using SqlParameter = std::variant<std::int64_t, std::string_view>;
using SqlParameters = std::initializer_list<SqlParameter>;

template <class T>
boost::optional<T> simpleCheckedOptionalQuery(SqliteDatabase& db, const std::string& sql, SqlParameters parameters);

template <class T>
T simpleCheckedQuery(SqliteDatabase& db, const std::string& sql, SqlParameters parameters);

}  // namespace ovra::sqlite
