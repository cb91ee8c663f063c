/*
 * Runs one SQL text and turns its result into a single typed value or an exception. The optional
 * forms do the work: they execute the SQL, with or without bound parameters, and pass the query to
 * readSingleValue, which checks the row count and converts column 0. The required forms call the
 * optional ones and reject an empty result.
 */
#include "foundation/sqlite/checked_query.h"

#include <stdexcept>

#include <boost/lexical_cast.hpp>

#include "foundation/diagnostics/throw.h"

namespace ovra::sqlite {
namespace {

template <class T>
boost::optional<T> readSingleValue(SqliteQuery& query, const std::string& sql) {
  if (query.eof()) return boost::none;
  // A row holding NULL is not the same as no row: on an empty table, SELECT x yields no row and
  // gives none, while SELECT max(x) yields one NULL row and throws, even in the optional form.
  if (query.fieldIsNull(0)) OVRA_THROW(std::runtime_error("Query result unexpectedly NULL: " + sql));
  boost::optional<T> value;
  try {
    // SQLite gives no text for an empty blob (or when memory runs out).
    const unsigned char* text = query.fieldText(0);
    // The whole text must convert: for int, "12" gives 12 but "12.0" throws.
    value = boost::lexical_cast<T>(text != nullptr ? reinterpret_cast<const char*>(text) : "");
  } catch (const boost::bad_lexical_cast&) {
    OVRA_THROW(std::runtime_error("Query result has wrong type: " + sql));
  }
  // Step only after converting, since SQLite's column text does not outlive the step. A second row
  // is an error even if it repeats the value.
  query.nextRow();
  if (!query.eof()) OVRA_THROW(std::runtime_error("Query resulted in more than one result: " + sql));
  return value;
}

template <class T>
T requireValue(boost::optional<T> value, const std::string& sql) {
  if (!value) OVRA_THROW(std::runtime_error("Query result unexpectedly empty: " + sql));
  return std::move(*value);
}

void bindAll(SqliteStatement& statement, SqlParameters parameters) {
  // SQLite numbers parameters from 1, so {5, "a"} binds 5 to the first and "a" to the second.
  int position = 1;
  for (const auto& parameter : parameters) {
    if (const auto* number = std::get_if<std::int64_t>(&parameter))
      statement.bindInt64(position, *number);
    else
      statement.bindText(position, std::get<std::string_view>(parameter));
    ++position;
  }
}

}  // namespace

template <class T>
boost::optional<T> simpleCheckedOptionalQuery(SqliteDatabase& db, const std::string& sql) {
  SqliteQuery query = db.execQuery(sql);
  return readSingleValue<T>(query, sql);
}

template <class T>
T simpleCheckedQuery(SqliteDatabase& db, const std::string& sql) {
  return requireValue(simpleCheckedOptionalQuery<T>(db, sql), sql);
}

template <class T>
boost::optional<T> simpleCheckedOptionalQuery(SqliteDatabase& db, const std::string& sql, SqlParameters parameters) {
  // Declared before the query, so it is destroyed after it.
  SqliteStatement statement = db.compileStatement(sql);
  bindAll(statement, parameters);
  SqliteQuery query = statement.execQuery();
  return readSingleValue<T>(query, sql);
}

template <class T>
T simpleCheckedQuery(SqliteDatabase& db, const std::string& sql, SqlParameters parameters) {
  return requireValue(simpleCheckedOptionalQuery<T>(db, sql, parameters), sql);
}

#define OVRA_INSTANTIATE_CHECKED_QUERIES(T)                                                                      \
  template boost::optional<T> simpleCheckedOptionalQuery<T>(SqliteDatabase&, const std::string&);                \
  template T simpleCheckedQuery<T>(SqliteDatabase&, const std::string&);                                         \
  template boost::optional<T> simpleCheckedOptionalQuery<T>(SqliteDatabase&, const std::string&, SqlParameters); \
  template T simpleCheckedQuery<T>(SqliteDatabase&, const std::string&, SqlParameters);

// The templates are defined in this source file, so a further T needs its own line here to link.
OVRA_INSTANTIATE_CHECKED_QUERIES(bool)
OVRA_INSTANTIATE_CHECKED_QUERIES(int)
OVRA_INSTANTIATE_CHECKED_QUERIES(unsigned int)
OVRA_INSTANTIATE_CHECKED_QUERIES(std::int64_t)
OVRA_INSTANTIATE_CHECKED_QUERIES(std::uint64_t)
OVRA_INSTANTIATE_CHECKED_QUERIES(std::string)

#undef OVRA_INSTANTIATE_CHECKED_QUERIES

}  // namespace ovra::sqlite
