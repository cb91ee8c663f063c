#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/sqlite/sqlite_database.h"
#include "kova-data-reader/mox_reader.h"
#include "kova-spectra-reader/precursor_stripes.h"
#include "kova-spectra-reader/spectrum_callbacks.h"
#include "kova-spectra-reader/sum_stripes.h"

namespace ovra::io::algorithms {

// Fails with std::runtime_error, logged first, when the analysis has no
// precursor table.
void ensureDromiAnalysis(sqlite::SqliteDatabase& database);

// The stripes of the selected precursors (all of them when neither a list
// nor a time range is given), each converted to m/z with the calibration of
// its parent frame.
PrecursorAccumultors preparePrecursors(const kova::MoxReader& reader, double resolution,
                                       const std::optional<std::vector<std::int64_t>>& precursorIds,
                                       const std::optional<std::pair<double, double>>& timeRange);

// The summed MS/MS spectra of dromi precursors: each precursor's scan range
// over all the MS/MS frames it was fragmented in, delivered once with the
// precursor id as spectrum id, right after its last frame. Runs on the
// caller's thread; time follows the number of precursors, and memory holds
// only the profiles of the precursors whose frames are being walked.
class DromiMsmsSpectraReader {
 public:
  explicit DromiMsmsSpectraReader(kova::MoxReader& reader) : reader_(reader) {}

  void readLineSpectra(const std::optional<std::vector<std::int64_t>>& precursorIds, double resolution,
                       bool projectProfile, const LineSpectrumCallback& callback);
  void readProfileSpectra(const std::optional<std::vector<std::int64_t>>& precursorIds, double resolution,
                          const ProfileSpectrumCallback& callback);

 private:
  void read(const std::optional<std::vector<std::int64_t>>& precursorIds, double resolution,
            const SpectrumCallbacks& callbacks);

  kova::MoxReader& reader_;
};

}  // namespace ovra::io::algorithms
