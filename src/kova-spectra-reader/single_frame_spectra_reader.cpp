/*
 * Extracts one spectrum from a scan range of a single frame by treating it as a request with one
 * stripe. Both public methods validate the range against the database first, then
 * extractFrameSpectra builds the stripe and passes it to extractSpectra. The frame id serves as
 * frame, stripe key and spectrum id alike.
 */
#include "kova-spectra-reader/single_frame_spectra_reader.h"

#include <stdexcept>
#include <string>

#include "foundation/lifetime/immortal.h"
#include "foundation/logger/log_record.h"
#include "foundation/logger/logger.h"
#include "foundation/sqlite/checked_query.h"
#include "kova-spectra-reader/extract_spectra.h"

namespace ovra::io::algorithms {
namespace {

// Made while the library loads, so that a fork can never catch it half made,
// and never destroyed.
const lifetime::Immortal<logging::Logger> kLogger("ovra.io.algorithms.SingleFrameSpectraReader");

const logging::Logger& logger() { return *kLogger; }

// Since this never returns, code after a failed check can rely on the checked condition, as
// validateScanRange does when it dereferences `numScans`.
[[noreturn]] void fail(const std::string& message) {
  logger().log(logging::Level::Error, message.c_str());
  throw std::runtime_error(message);
}

}  // namespace

void validateScanRange(sqlite::SqliteDatabase& database, std::int64_t frameId, std::uint32_t scanBegin,
                       std::uint32_t scanEnd) {
  // The optional result separates a missing frame, which has no row, from a frame that holds zero
  // scans.
  const auto numScans = sqlite::simpleCheckedOptionalQuery<std::uint32_t>(
      database, "SELECT NumScans FROM Frames WHERE Id=" + std::to_string(frameId));
  if (!numScans) fail("Invalid frame Id: " + std::to_string(frameId));
  // `scanEnd` is exclusive, so it may equal the scan count: a frame with 900 scans accepts an end
  // of 900 and refuses 901.
  if (*numScans < scanEnd)
    fail("Invalid scan range for frame, got [" + std::to_string(scanBegin) + ", " + std::to_string(scanEnd) +
         "], frame has only [" + std::to_string(*numScans) + "] scans");
  // Together with the check above this also bounds `scanBegin`, since it leaves scanBegin <=
  // scanEnd <= NumScans. Equal ends pass as an empty range.
  if (scanEnd < scanBegin) fail("Invalid scan range, scan_end must be >= scan_begin");
}

void SingleFrameSpectraReader::readLineSpectrum(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                                                double resolution, bool projectProfile,
                                                const LineSpectrumCallback& callback) {
  // Done before the calibration is fetched, so an unknown frame is reported as an invalid id and
  // not as a missing calibration.
  validateScanRange(*reader_.getDatabase(), frameId, scanBegin, scanEnd);
  extractFrameSpectra(frameId, scanBegin, scanEnd, resolution, projectProfile, callback, {});
}

void SingleFrameSpectraReader::readProfile(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                                           double resolution, const ProfileSpectrumCallback& callback) {
  validateScanRange(*reader_.getDatabase(), frameId, scanBegin, scanEnd);
  // The dense sum is requested here because a profile can only be delivered from it.
  extractFrameSpectra(frameId, scanBegin, scanEnd, resolution, true, {}, callback);
}

void SingleFrameSpectraReader::extractFrameSpectra(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                                                   double resolution, bool projectProfile,
                                                   const LineSpectrumCallback& line,
                                                   const ProfileSpectrumCallback& profile) {
  const auto calibration = stripeCalibrationOf(reader_, frameId, resolution);
  Stripes stripes;
  // The first argument is the map key, which becomes the spectrum id; the second is the stripe's
  // last frame, here its only one.
  stripes.try_emplace(frameId, frameId, scanBegin, scanEnd, calibration);
  // For frame 7 the map is {7: {7}}: frame 7 feeds the stripe with key 7. The ids listed must
  // match keys in `stripes`.
  extractSpectra(reader_, {{frameId, {frameId}}}, std::move(stripes), {line, profile, projectProfile});
}

}  // namespace ovra::io::algorithms
