#include "calibration-reader/calibration_state_selector.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "foundation/diagnostics/throw.h"
#include "foundation/sqlite/checked_query.h"

namespace ovra::io::calibration {
namespace {

const char* orderName(bool latest) { return latest ? "latest" : "first"; }
const char* orderDirection(bool latest) { return latest ? "DESC" : "ASC"; }

std::string sourceSuffix(const std::optional<std::string>& source) {
  return source ? " with source '" + *source + "'" : std::string();
}

// The one Key that sql selects; sql ends in a "?" for the source when one is set.
std::string queryKey(sqlite::SqliteDatabase& database, const std::string& sql,
                     const std::optional<std::string>& source) {
  if (source) return sqlite::simpleCheckedQuery<std::string>(database, sql, {std::string_view(*source)});
  return sqlite::simpleCheckedQuery<std::string>(database, sql);
}

// A state with frame calibrators that maps exactly the frames 1 to N: N rows
// whose largest FrameId is N.
std::string frameCalibratorsCoverAllFrames(std::int64_t frameCount) {
  return fmt::format(
      "(c.HasFrameCalibrators=1 AND (SELECT MAX(FrameId) FROM FrameMzCalibrationMapping mp WHERE "
      "mp.CalibrationState=c.Id)={0} AND (SELECT COUNT(*) FROM FrameMzCalibrationMapping mp WHERE "
      "mp.CalibrationState=c.Id)={0})",
      frameCount);
}

std::string referencesCoverPolarities(bool hasPositive, bool hasNegative) {
  return fmt::format(" OR (c.HasFrameCalibrators=0 {} {}) )",
                     hasPositive ? "AND c.PositiveReferenceCalibratorId IS NOT NULL" : "",
                     hasNegative ? "AND c.NegativeReferenceCalibratorId IS NOT NULL" : "");
}

std::string mobilityCoversAllFrames(std::int64_t frameCount) {
  return fmt::format(
      " AND (SELECT MAX(FrameId) FROM KovaCalibrationMapping WHERE KovaCalibrationMapping.CalibrationState=c.Id)={0} "
      "AND (SELECT COUNT(*) FROM KovaCalibrationMapping WHERE KovaCalibrationMapping.CalibrationState=c.Id)={0}",
      frameCount);
}

}  // namespace

CalibrationStateSelector::CalibrationStateSelector(std::optional<std::string> key, bool latest,
                                                   std::optional<std::string> source, bool acceptIncomplete)
    : key_(std::move(key)), latest_(latest), source_(std::move(source)), acceptIncomplete_(acceptIncomplete) {}

bool CalibrationStateSelector::needsAnalysisInfo() const { return !key_ && !acceptIncomplete_; }

void CalibrationStateSelector::setAnalysisInfo(std::int64_t frameCount, bool hasPositive, bool hasNegative,
                                               bool needsMobility) {
  frameCount_ = frameCount;
  hasPositive_ = hasPositive;
  hasNegative_ = hasNegative;
  needsMobility_ = needsMobility;
}

CalibrationStateSelector::SelectionMode CalibrationStateSelector::getSelectionMode() const {
  if (key_) return {SelectionMode::kExplicitKey, key_, std::nullopt};
  if (!latest_) return {SelectionMode::kFirst, std::nullopt, source_};
  return {acceptIncomplete_ ? SelectionMode::kLatest : SelectionMode::kLatestComplete, std::nullopt, source_};
}

std::string CalibrationStateSelector::getUUID(sqlite::SqliteDatabase& database) const {
  if (key_) return getExplicitKey(database);
  if (acceptIncomplete_) return getAnyState(database);
  return getCompleteState(database);
}

std::string CalibrationStateSelector::getExplicitKey(sqlite::SqliteDatabase& database) const {
  const int count = sqlite::simpleCheckedQuery<int>(database, "SELECT COUNT(*) FROM CalibrationState WHERE Key=?",
                                                    {std::string_view(*key_)});
  if (count != 1) OVRA_THROW(std::runtime_error("Calibration state [" + *key_ + "] does not exist"));
  return *key_;
}

std::string CalibrationStateSelector::getAnyState(sqlite::SqliteDatabase& database) const {
  const std::string sql = std::string("SELECT Key FROM CalibrationState") + (source_ ? " WHERE Source=?" : "") +
                          " ORDER BY Id " + orderDirection(latest_) + " LIMIT 1";
  try {
    return queryKey(database, sql, source_);
  } catch (const std::exception&) {
    OVRA_THROW(
        std::runtime_error(fmt::format("Found no {} calibration state{}", orderName(latest_), sourceSuffix(source_))));
  }
}

std::string CalibrationStateSelector::getCompleteState(sqlite::SqliteDatabase& database) const {
  if (frameCount_ < 0) OVRA_THROW(std::runtime_error("Failed to set Analysis Info frame count before calling getUUID"));
  if (!hasPositive_ && !hasNegative_)
    OVRA_THROW(std::runtime_error("Failed to set Analysis Info polarity before calling getUUID"));

  std::string sql = "SELECT c.Key FROM CalibrationState c WHERE (" + frameCalibratorsCoverAllFrames(frameCount_) +
                    referencesCoverPolarities(hasPositive_, hasNegative_);
  if (needsMobility_) sql += mobilityCoversAllFrames(frameCount_);
  if (source_) sql += " AND c.Source=?";
  sql += fmt::format(" ORDER BY Id {} LIMIT 1", orderDirection(latest_));
  try {
    return queryKey(database, sql, source_);
  } catch (const std::exception&) {
    OVRA_THROW(std::runtime_error(
        fmt::format("Found no complete {} calibration state{}", orderName(latest_), sourceSuffix(source_))));
  }
}

CalibrationStateSelector makeDefaultCalibrationStateSelector() {
  return CalibrationStateSelector(std::nullopt, true, std::nullopt, false);
}

CalibrationStateSelector makeCalibrationStateSelectorForKey(const std::string& key) {
  return CalibrationStateSelector(key, true, std::nullopt, true);
}

}  // namespace ovra::io::calibration
