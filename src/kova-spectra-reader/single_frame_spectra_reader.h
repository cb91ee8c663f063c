#pragma once

#include <cstdint>

#include "foundation/sqlite/sqlite_database.h"
#include "kova-data-reader/mox_reader.h"
#include "kova-spectra-reader/spectrum_callbacks.h"

namespace ovra::io::algorithms {

// Fails with std::runtime_error, logged first, unless the frame exists and
// holds the scans [scanBegin, scanEnd). An empty range is valid.
void validateScanRange(sqlite::SqliteDatabase& database, std::int64_t frameId, std::uint32_t scanBegin,
                       std::uint32_t scanEnd);

// The spectrum of the scans [scanBegin, scanEnd) of one frame, delivered with
// the frame id as spectrum id and converted to m/z with the frame's own
// calibration. Runs on the caller's thread, the callback included.
class SingleFrameSpectraReader {
 public:
  explicit SingleFrameSpectraReader(kova::MoxReader& reader) : reader_(reader) {}

  // Centroids at the given resolution, from a dense profile when
  // `projectProfile` is set, otherwise from the sorted triples.
  void readLineSpectrum(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, double resolution,
                        bool projectProfile, const LineSpectrumCallback& callback);

  // The summed profile; `resolution` only sets up the finders, which the
  // profile does not use.
  void readProfile(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, double resolution,
                   const ProfileSpectrumCallback& callback);

 private:
  void extractFrameSpectra(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, double resolution,
                           bool projectProfile, const LineSpectrumCallback& line,
                           const ProfileSpectrumCallback& profile);

  kova::MoxReader& reader_;
};

}  // namespace ovra::io::algorithms
