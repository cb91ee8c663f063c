#pragma once

#include <cstdint>
#include <memory>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/sqlite/sqlite_query.h"

namespace ovra::io::calibration {

// The m/z models a calibration row can hold, by their stored ModelType.
enum class MzCalibrationModel : int {
  // Time of flight: the second family when C3 or C4 is non-zero, else the first.
  Tof = 1,
  // First-family time of flight with a zuv correction polynomial.
  TofZuv = 2,
  IonTrap = 3,
  // FTMS calibration modes 0 and 4.
  Ftms04 = 4,
  // FTMS calibration modes 1, 3, 5 and 6.
  Ftms1356 = 5,
};

// Throws CorruptDataError "Unknown m / z calibration model <n>" for a number
// outside 1 to 5.
MzCalibrationModel toMzCalibrationModel(std::int64_t modelType);

// The time-of-flight digitizer constants that the TOF models need beside the
// row; a recalibration state stores them apart from its calibrations.
struct DigitizerConstants {
  double timebase = 0.0;
  double delay = 0.0;
};

// The transformator of the row the query stands on, C0 being result column
// firstCoefficient. NULL cells read as 0. digitizer is used by the two
// time-of-flight models only. Errors of the constants and the model factory
// pass through; a coefficient beyond the row raises the SQLite layer's
// "Invalid field index requested".
std::unique_ptr<ovra::calibration::ICalibrationTransformator> readMzTransformatorFromRow(
    MzCalibrationModel model, const sqlite::SqliteQuery& row, int firstCoefficient,
    const DigitizerConstants& digitizer);

}  // namespace ovra::io::calibration
