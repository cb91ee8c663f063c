#pragma once

#include <cstdint>
#include <initializer_list>

#include "kova-data-reader/i_sqlite_reader.h"

namespace ovra::io::kova {

// The global metadata that a reader checks when it opens.

// "KovaCompressionType"; std::runtime_error unless it is one of `accepted`.
int readCompressionType(const ISqliteReader& reader, std::initializer_list<int> accepted);

// "PeakListIndexScaleFactor" times "DigitizerNumSamples": the bound of the
// time-of-flight indices of decoded scans. A product that is 0, negative or
// beyond 32 bits is a CorruptDataError rather than a bound that drops peaks.
std::uint32_t readMaxIndex(const ISqliteReader& reader);

// "DigitizerNumSamples"; CorruptDataError when 0.
std::uint32_t readDigitizerNumSamples(const ISqliteReader& reader);

}  // namespace ovra::io::kova
