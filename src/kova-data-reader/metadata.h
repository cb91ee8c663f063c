#pragma once

#include <string>

#include <boost/optional/optional.hpp>

#include "kova-data-reader/i_sqlite_reader.h"

namespace ovra::io::kova {

// A GlobalMetadata value converted as Boost's lexical_cast does; a missing or
// unconvertible value is a CorruptDataError. Instances: int, unsigned int.
template <class T>
T getGlobalMetadatumRequired(const ISqliteReader& reader, const std::string& key);

// Nothing for a missing value; an unconvertible one is a CorruptDataError.
// Instances: int, double.
template <class T>
boost::optional<T> getGlobalMetadatum(const ISqliteReader& reader, const std::string& key);

}  // namespace ovra::io::kova
