#include "calibration-table-reader/calibration_info.h"

#include <fmt/format.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace ovra::io::calibration {

const lifetime::Immortal<std::string> kMobilityReferencePressureKey("MobilitiyReferencePressure");
const lifetime::Immortal<std::string> kMobilityPressureCompensationFactorKey("MobilitiyPressureCompensationFactor");

namespace {

constexpr int kValueColumn = 0;
constexpr int kPolarityParameter = 1;
constexpr int kKeyParameter = 2;

}  // namespace

std::string CalibrationInfoValue::text() const { return query_.getTextField(kValueColumn, ""); }

std::vector<unsigned char> CalibrationInfoValue::blob() const {
  int length = 0;
  const unsigned char* bytes = query_.getBlobField("Value", length);
  if (bytes == nullptr) return {};
  return std::vector<unsigned char>(bytes, bytes + length);
}

double CalibrationInfoValue::number() const { return query_.getDoubleField(kValueColumn, 0.0); }

std::optional<std::string> textOf(const std::optional<CalibrationInfoValue>& value) {
  if (!value) return std::nullopt;
  return value->text();
}

std::optional<std::vector<unsigned char>> blobOf(const std::optional<CalibrationInfoValue>& value) {
  if (!value) return std::nullopt;
  return value->blob();
}

std::optional<CalibrationInfoValue> lookUpCalibrationInfo(sqlite::SqliteDatabase& database, const std::string& sql,
                                                          bool negativePolarity, const std::string& key) {
  const char polarity = negativePolarity ? '-' : '+';
  try {
    sqlite::SqliteStatement statement = database.compileStatement(sql);
    statement.bindText(kPolarityParameter, std::string_view(&polarity, 1));
    statement.bindText(kKeyParameter, key);
    sqlite::SqliteQuery query = statement.execQuery();
    if (query.eof() || query.fieldIsNull(kValueColumn)) return std::nullopt;
    return CalibrationInfoValue(std::move(statement), std::move(query));
  } catch (const sqlite::SqliteException& e) {
    OVRA_THROW(
        CorruptDataError(fmt::format("SQLite error retrieving calibration info {} / {}: {}", key, polarity, e.what())));
  }
}

}  // namespace ovra::io::calibration
