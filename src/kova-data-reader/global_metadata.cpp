/*
 * Looks up values by key in the GlobalMetadata table and converts their text to numbers, by two
 * separate paths. One binds the key as a parameter and returns text or nothing, with conversion as
 * a later step, so a missing value and an unconvertible one stay distinct. The other pastes the
 * key into the SQL and lets the checked query fetch and convert at once, which is why the key has
 * to pass a test first.
 */
#include "kova-data-reader/global_metadata.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <boost/lexical_cast.hpp>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/sqlite/checked_query.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace ovra::io::kova {
namespace {

constexpr const char* kSelectByKey = "SELECT Value FROM GlobalMetadata WHERE Key = ?";

[[noreturn]] void throwNotInterpretable(const std::string& key) {
  OVRA_THROW(CorruptDataError(fmt::format("Global metadatum {} not interpretable as desired type.", key)));
}

// The raw getters paste the key into their SQL, so that their error texts name
// it; they accept only plain key names.
void requirePlainKeyName(const char* key) {
  // all_of is true for an empty range, so the empty name needs its own test. isalnum is undefined
  // for negative char values, hence the cast.
  const bool plain = *key != '\0' && std::all_of(key, key + std::strlen(key), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
  if (!plain) OVRA_THROW_LOCATED(std::invalid_argument("Not a global metadata key name."));
}

}  // namespace

boost::optional<std::string> readGlobalMetadatum(sqlite::SqliteDatabase& database, const std::string& key) {
  try {
    auto statement = database.compileStatement(kSelectByKey);
    statement.bindText(1, key);
    auto query = statement.execQuery();
    // A missing row and a NULL value give the same answer, so callers cannot tell them apart.
    if (query.eof() || query.fieldIsNull(0)) return boost::none;
    return std::string(query.getTextField(0, ""));
  } catch (const sqlite::SqliteException& error) {
    OVRA_THROW(CorruptDataError(fmt::format("SQLite error retrieving global metadatum {}: {}", key, error.what())));
  }
}

std::string readGlobalMetadatumRequired(sqlite::SqliteDatabase& database, const std::string& key) {
  auto value = readGlobalMetadatum(database, key);
  if (!value) OVRA_THROW(CorruptDataError(fmt::format("Global metadatum {} not set but required.", key)));
  return *value;
}

template <class T>
T convertGlobalMetadatum(const std::string& key, const std::string& value) {
  T result{};
  // The whole text has to convert: for int, "12" gives 12, while "1.5" and "12 " are refused.
  if (!boost::conversion::try_lexical_convert(value, result)) throwNotInterpretable(key);
  return result;
}

// The template bodies are visible only in this source, so other sources can link just the
// instances listed; a further type needs its own line.
template int convertGlobalMetadatum<int>(const std::string&, const std::string&);
template unsigned int convertGlobalMetadatum<unsigned int>(const std::string&, const std::string&);
template double convertGlobalMetadatum<double>(const std::string&, const std::string&);

template <class T>
T queryGlobalMetadatum(sqlite::SqliteDatabase& database, const char* key) {
  requirePlainKeyName(key);
  return sqlite::simpleCheckedQuery<T>(database,
                                       std::string("SELECT Value FROM GlobalMetadata WHERE Key='") + key + "'");
}

template int queryGlobalMetadatum<int>(sqlite::SqliteDatabase&, const char*);
template bool queryGlobalMetadatum<bool>(sqlite::SqliteDatabase&, const char*);

}  // namespace ovra::io::kova
