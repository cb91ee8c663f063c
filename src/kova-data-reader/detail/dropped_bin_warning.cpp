#include "kova-data-reader/detail/dropped_bin_warning.h"

#include "foundation/lifetime/immortal.h"
#include "foundation/logger/log_record.h"
#include "foundation/logger/logger.h"

namespace ovra::io::kova::decoding {
namespace {

const logging::Logger& decodeScanRleLogger() {
  static const lifetime::Immortal<logging::Logger> logger("ovra.io.kova.decodeScanRle");
  return *logger;
}

// Made while the library loads, so that a fork can never catch it half made.
[[maybe_unused]] const logging::Logger& decodeScanRleLoggerMadeAtLoad = decodeScanRleLogger();

}  // namespace

void warnDroppedBin(std::uint32_t bin, std::uint64_t numBins) {
  logging::LogRecord record({&decodeScanRleLogger(), logging::Level::Warning});
  record << "Index " << bin << " exceeds number of bins = " << numBins << ", silently dropping from now on.";
}

}  // namespace ovra::io::kova::decoding
