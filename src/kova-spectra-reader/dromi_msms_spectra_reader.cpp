/*
 * Turns the precursor table into summed MS/MS spectra. Both public readers go through read(),
 * which checks that the table exists, builds one accumulator per selected precursor from the query
 * rows, and hands these with the frame-to-precursor map to extractSpectra for decoding, summing
 * and delivery. The two readers differ only in the callback they fill in and in whether the sum is
 * a dense profile.
 */
#include "kova-spectra-reader/dromi_msms_spectra_reader.h"

#include <stdexcept>

#include "foundation/lifetime/immortal.h"
#include "foundation/logger/logger.h"
#include "foundation/sqlite/checked_query.h"
#include "kova-spectra-reader/extract_spectra.h"

namespace ovra::io::algorithms {
namespace {

// Column positions in the SELECT list of precursorQuery; the two must change together. The query's
// sixth column, pre.ScanNumber, is not read here.
enum PrecursorColumn { kId, kParent, kFrame, kScanNumBegin, kScanNumEnd };

// Made while the library loads, so that a fork can never catch it half made,
// and never destroyed.
const lifetime::Immortal<logging::Logger> kLogger("ovra.io.algorithms.DromiMsmsSpectraReader");

const logging::Logger& logger() { return *kLogger; }

// The values fill PrecursorRow in its declaration order. All five are 64-bit integers, so a
// swapped pair would still compile.
PrecursorRow rowOf(const sqlite::SqliteQuery& query) {
  return {query.getInt64Field(kId, 0), query.getInt64Field(kParent, 0), query.getInt64Field(kFrame, 0),
          query.getInt64Field(kScanNumBegin, 0), query.getInt64Field(kScanNumEnd, 0)};
}

}  // namespace

void ensureDromiAnalysis(sqlite::SqliteDatabase& database) {
  // The count is read as a bool: 0 means that no such table exists, anything else passes.
  if (sqlite::simpleCheckedQuery<bool>(database, "SELECT COUNT(*) FROM sqlite_master WHERE name='Precursors'")) return;
  logger().log(logging::Level::Error, "No Precursor table found. This is not a DROMI analysis.");
  throw std::runtime_error("No Precursor table found. This is not a DROMI analysis");
}

PrecursorAccumultors preparePrecursors(const kova::MoxReader& reader, double resolution,
                                       const std::optional<std::vector<std::int64_t>>& precursorIds,
                                       const std::optional<std::pair<double, double>>& timeRange) {
  // The collector calls this back while rows are being added. It captures the reader by reference,
  // which holds because the collector does not outlive this function.
  PrecursorCollector collector(precursorIds, [&reader, resolution](std::int64_t parent) {
    return stripeCalibrationOf(reader, parent, resolution);
  });
  const auto database = reader.getDatabase();
  for (auto query = database->execQuery(precursorQuery(precursorIds, timeRange)); !query.eof(); query.nextRow())
    collector.add(rowOf(query));
  return collector.take();
}

void DromiMsmsSpectraReader::readLineSpectra(const std::optional<std::vector<std::int64_t>>& precursorIds,
                                             double resolution, bool projectProfile,
                                             const LineSpectrumCallback& callback) {
  read(precursorIds, resolution, {callback, {}, projectProfile});
}

void DromiMsmsSpectraReader::readProfileSpectra(const std::optional<std::vector<std::int64_t>>& precursorIds,
                                                double resolution, const ProfileSpectrumCallback& callback) {
  // Profiles need the dense sum: a stripe kept as triples would deliver an empty profile.
  read(precursorIds, resolution, {{}, callback, true});
}

void DromiMsmsSpectraReader::read(const std::optional<std::vector<std::int64_t>>& precursorIds, double resolution,
                                  const SpectrumCallbacks& callbacks) {
  // Must come before the precursor query, which would otherwise fail with a plain SQL error on an
  // analysis without the table.
  ensureDromiAnalysis(*reader_.getDatabase());
  auto [framesToPrecursors, accumulators] = preparePrecursors(reader_, resolution, precursorIds, std::nullopt);
  extractSpectra(reader_, framesToPrecursors, std::move(accumulators), callbacks);
}

}  // namespace ovra::io::algorithms
