/*
 * Builds the what() texts of the frame and scan errors, with the ids ahead of the message, as in
 * "CorruptScanDataError for FrameId=7, Scan=12: bad size".
 */
#include "foundation/diagnostics/data_errors.h"

#include <fmt/format.h>

namespace ovra::io::kova {

CorruptFrameDataError::CorruptFrameDataError(std::int64_t frameId, const char* message)
    : CorruptDataError(fmt::format("CorruptFrameDataError for FrameId={}: {}", frameId, message)) {}

CorruptScanDataError::CorruptScanDataError(std::int64_t frameId, std::uint32_t scan, const char* message)
    : CorruptDataError(fmt::format("CorruptScanDataError for FrameId={}, Scan={}: {}", frameId, scan, message)) {}

}  // namespace ovra::io::kova
