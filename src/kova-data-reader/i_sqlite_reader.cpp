/*
 * Serves the text lookups of the reader interface from the database that the implementing class
 * returns, so implementers supply only getDatabase() for them.
 */
#include "kova-data-reader/i_sqlite_reader.h"

#include "kova-data-reader/global_metadata.h"

namespace ovra::io::kova {

boost::optional<std::string> ISqliteReader::getGlobalMetadatum(const std::string& key) const {
  return readGlobalMetadatum(*getDatabase(), key);
}

std::string ISqliteReader::getGlobalMetadatumRequiredString(const std::string& key) const {
  return readGlobalMetadatumRequired(*getDatabase(), key);
}

}  // namespace ovra::io::kova
