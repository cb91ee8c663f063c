#include "kova-data-reader/detail/dropped_bin_warning.h"

#include "foundation/lifetime/immortal.h"
#include "foundation/logger/log_record.h"
#include "foundation/logger/logger.h"

namespace ovra::io::kova::decoding {
namespace {

// Made while the library loads, so that a fork can never catch it half made,
// and never destroyed.
const lifetime::Immortal<logging::Logger> kDecodeScanRleLogger("ovra.io.kova.decodeScanRle");

const logging::Logger& decodeScanRleLogger() { return *kDecodeScanRleLogger; }

}  // namespace

void warnDroppedBin(std::uint32_t bin, std::uint64_t numBins) {
  logging::LogRecord record({&decodeScanRleLogger(), logging::Level::Warning});
  record << "Index " << bin << " exceeds number of bins = " << numBins << ", silently dropping from now on.";
}

}  // namespace ovra::io::kova::decoding
