#pragma once

#include <memory>

#include "foundation/sqlite/sqlite_query.h"
#include "kova-calibration/linear_voltage_ramp_based_transformator.h"

namespace ovra::io::calibration {

// The one mobility model a KovaCalibration row holds.
inline constexpr int kLinearVoltageRampModelType = 2;

// The linear-voltage-ramp transformator of the row the query stands on, C0
// being result column firstCoefficient: C0 ramp delay, C1 ramp length (scans,
// 0 to 65535), C2 start and C3 end voltage, C4 transit time, C5 degree (must
// be 1), C6 c0, C7 c1, C8 vmin, C9 vmax.
std::unique_ptr<ovra::calibration::kova::ILinearVoltageRampBasedTransformator> getMobTrafoLvrT4T3(
    const sqlite::SqliteQuery& row, int firstCoefficient);

// The transformator of a KovaCalibration row as both databases store it
// (C0 in result column 2). A ModelType (column 1) other than the linear
// voltage ramp fails with CorruptDataError "Unknown KOVA calibration model <n>".
std::unique_ptr<ovra::calibration::kova::ITransformator> readMobilityCalibrationRow(const sqlite::SqliteQuery& row);

}  // namespace ovra::io::calibration
