/*
 * Gives typed access to the global metadata of an open reader: the reader fetches the text, then
 * convertGlobalMetadatum turns it into the number.
 */
#include "kova-data-reader/metadata.h"

#include "kova-data-reader/global_metadata.h"

namespace ovra::io::kova {

template <class T>
T getGlobalMetadatumRequired(const ISqliteReader& reader, const std::string& key) {
  return convertGlobalMetadatum<T>(key, reader.getGlobalMetadatumRequiredString(key));
}

template <class T>
boost::optional<T> getGlobalMetadatum(const ISqliteReader& reader, const std::string& key) {
  const auto value = reader.getGlobalMetadatum(key);
  if (!value) return boost::none;
  return convertGlobalMetadatum<T>(key, *value);
}

// Each type instantiated here also needs its convertGlobalMetadatum instance in
// global_metadata.cpp, or the program does not link.
template int getGlobalMetadatumRequired<int>(const ISqliteReader&, const std::string&);
template unsigned int getGlobalMetadatumRequired<unsigned int>(const ISqliteReader&, const std::string&);
template boost::optional<int> getGlobalMetadatum<int>(const ISqliteReader&, const std::string&);
template boost::optional<double> getGlobalMetadatum<double>(const ISqliteReader&, const std::string&);

}  // namespace ovra::io::kova
