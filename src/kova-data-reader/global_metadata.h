#pragma once

#include <string>

#include <boost/optional/optional.hpp>

#include "foundation/sqlite/sqlite_database.h"

namespace ovra::io::kova {

// Access to the key-value table GlobalMetadata of an analysis database.

// The first row's value of the key, or nothing when there is none or it is
// NULL. SQLite errors become CorruptDataError.
boost::optional<std::string> readGlobalMetadatum(sqlite::SqliteDatabase& database, const std::string& key);

// As readGlobalMetadatum, failing with CorruptDataError when the key is missing.
std::string readGlobalMetadatumRequired(sqlite::SqliteDatabase& database, const std::string& key);

// The value converted as Boost's lexical_cast does; CorruptDataError when it
// does not convert. Instances: int, unsigned int (required) and int, double.
template <class T>
T convertGlobalMetadatum(const std::string& key, const std::string& value);

// Exactly one non-NULL row that converts to T, else the checked-query errors,
// whose texts name the query. Only for the program's own key names.
// Instances: int and bool.
template <class T>
T queryGlobalMetadatum(sqlite::SqliteDatabase& database, const char* key);

}  // namespace ovra::io::kova
