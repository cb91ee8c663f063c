#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lifetime/immortal.h"
#include "foundation/sqlite/sqlite_database.h"
#include "kova-calibration/pressure_compensation.h"

namespace ovra::io::calibration {

// The CalibrationInfo keys of a mobility calibration's pressure reference,
// spelled as stored.
extern const lifetime::Immortal<std::string> kMobilityReferencePressureKey;
extern const lifetime::Immortal<std::string> kMobilityPressureCompensationFactorKey;

// A CalibrationInfo value found by a lookup; the statement stays alive as long
// as the query that stands on its row.
class CalibrationInfoValue {
 public:
  CalibrationInfoValue(sqlite::SqliteStatement statement, sqlite::SqliteQuery query)
      : statement_(std::move(statement)), query_(std::move(query)) {}

  const sqlite::SqliteQuery& query() const { return query_; }
  std::string text() const;
  std::vector<unsigned char> blob() const;
  double number() const;

 private:
  sqlite::SqliteStatement statement_;
  sqlite::SqliteQuery query_;
};

// The lookup behind both calibration readers. sql selects Value and ends in
// two "?": the polarity text ("+" or "-") and the key name, both bound. Nothing
// when there is no row or the value is NULL.
// An SQLite error becomes CorruptDataError "SQLite error retrieving
// calibration info <key> / <+ or ->: <SQLite's text>".
std::optional<CalibrationInfoValue> lookUpCalibrationInfo(sqlite::SqliteDatabase& database, const std::string& sql,
                                                          bool negativePolarity, const std::string& key);

// The value as text or as bytes, or nothing when there is none.
std::optional<std::string> textOf(const std::optional<CalibrationInfoValue>& value);
std::optional<std::vector<unsigned char>> blobOf(const std::optional<CalibrationInfoValue>& value);

// The pressure reference from the two keys; nothing unless both are stored.
template <class Lookup>
std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> readPressureReference(const Lookup& lookup) {
  const std::optional<CalibrationInfoValue> pressure = lookup(*kMobilityReferencePressureKey);
  const std::optional<CalibrationInfoValue> factor = lookup(*kMobilityPressureCompensationFactorKey);
  if (!pressure || !factor) return std::nullopt;
  return ovra::calibration::kova::PressureCompensationReferenceInfo{pressure->number(), factor->number()};
}

}  // namespace ovra::io::calibration
