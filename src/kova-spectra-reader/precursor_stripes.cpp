/*
 * Selects precursor rows with SQL and folds them into two linked maps: frame to precursor ids, and
 * precursor id to accumulator. The collector relies on the order the query sets, both to fetch
 * calibrations sparingly and to know each precursor's last frame.
 */
#include "kova-spectra-reader/precursor_stripes.h"

#include <stdexcept>

#include <fmt/format.h>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::algorithms {
namespace {

std::string precursorFilter(const std::optional<std::vector<std::int64_t>>& precursorIds,
                            const std::optional<std::pair<double, double>>& timeRange) {
  // A time range takes precedence, and the id list is then applied only by
  // PrecursorCollector::add. The range tests the parent's time, so a chosen precursor keeps all
  // its MS/MS frames, even those outside the range.
  if (timeRange)
    return fmt::format(
        " WHERE pre.Id IN (SELECT DISTINCT pre.Id FROM Precursors pre JOIN Frames f ON f.Id = pre.PARENT WHERE f.Time "
        "BETWEEN {:f} AND {:f})",
        timeRange->first, timeRange->second);
  // Ids 3 and 7 give "IN (3, 7)". An empty list gives "IN ()", which SQLite accepts and which
  // matches nothing.
  if (precursorIds) return fmt::format(" WHERE pre.Id IN ({})", fmt::join(*precursorIds, ", "));
  return {};
}

}  // namespace

std::string precursorQuery(const std::optional<std::vector<std::int64_t>>& precursorIds,
                           const std::optional<std::pair<double, double>>& timeRange) {
  return "SELECT  pre.Id, pre.Parent, fmmi.Frame, fmmi.ScanNumBegin, fmmi.ScanNumEnd, pre.ScanNumber FROM Precursors "
         "pre JOIN DromiFrameMsMsInfo fmmi ON fmmi.Precursor = pre.Id " +
         precursorFilter(precursorIds, timeRange) + " ORDER BY pre.Parent, fmmi.Frame, pre.Id";
}

PrecursorCollector::PrecursorCollector(const std::optional<std::vector<std::int64_t>>& precursorIds,
                                       CalibrationOfParent calibrationOf)
    : calibrationOf_(std::move(calibrationOf)) {
  // Without a list, `wanted_` stays unset and every row passes; an empty list makes an empty set
  // that rejects every row.
  if (precursorIds) wanted_.emplace(precursorIds->begin(), precursorIds->end());
}

void PrecursorCollector::add(const PrecursorRow& row) {
  if (wanted_ && !wanted_->contains(row.id)) return;
  if (parent_ != row.parent) {
    // Fetched before `parent_` changes, so if this throws, the old calibration is not mistaken for
    // the new parent's.
    calibration_ = calibrationOf_(row.parent);
    parent_ = row.parent;
  }
  const auto scanBegin = static_cast<std::uint32_t>(row.scanNumBegin);
  const auto scanEnd = static_cast<std::uint32_t>(row.scanNumEnd);
  // The first row of a precursor fixes its scan range and calibration. Rows for precursor 5 in
  // frames 10 and 12 create one accumulator, move its last frame from 10 to 12, and list 5 under
  // both frames.
  auto [entry, created] = result_.accumulators.try_emplace(row.id, row.frame, scanBegin, scanEnd, calibration_);
  if (!created) {
    KovaStripeAccumlator& stripe = entry->second;
    // Correct only because rows arrive with ascending frames within a parent.
    stripe.setLastFrameId(row.frame);
    if (stripe.scanBegin() != scanBegin || stripe.scanEnd() != scanEnd)
      OVRA_THROW(std::runtime_error(
          "Invalid data, precursor scan ranges have to be identical for every frame, mismatch for precursor " +
          std::to_string(row.id)));
  }
  result_.framesToPrecursors[row.frame].push_back(row.id);
}

}  // namespace ovra::io::algorithms
