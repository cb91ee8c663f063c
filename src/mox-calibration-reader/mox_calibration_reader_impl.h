#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-table-reader/calibration_info.h"
#include "calibration-table-reader/calibration_table_reader.h"
#include "foundation/logger/logger.h"
#include "foundation/sqlite/sqlite_database.h"
#include "foundation/sqlite/sqlite_statement.h"
#include "kova-calibration/pressure_compensation.h"
#include "kova-calibration/transformator.h"

namespace ovra::io::kova_calibration {

// The instrument calibration that the acquisition stored in the analysis
// database: the m/z calibration of each frame (Frames.MzCalibration), its
// mobility calibration (Frames.KovaCalibration, frame format only), the
// calibration information per polarity, and a polarity's reference m/z
// calibration. No result is cached; every call queries the database, the
// per-frame m/z lookup through statements compiled once.
class MoxCalibrationReaderImpl {
 public:
  // isMox: the analysis is of the frame format and has mobility calibrations.
  // A calibration table without coefficient columns fails here.
  MoxCalibrationReaderImpl(std::shared_ptr<sqlite::SqliteDatabase> database, bool isMox);

  std::optional<calibration::CalibrationInfoValue> getCalibrationInfoValue(bool negativePolarity,
                                                                           const std::string& key) const;
  std::optional<std::string> getCalibrationInfoString(bool negativePolarity, const std::string& key) const;
  std::optional<std::vector<unsigned char>> getCalibrationInfoBlob(bool negativePolarity, const std::string& key) const;
  // Nothing unless both pressure keys are stored for the polarity.
  std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> getPressureCompensationReferenceInfos(
      bool negativePolarity) const;

  // Empty when the frame's mobility calibration row is missing.
  std::unique_ptr<ovra::calibration::kova::ITransformator> getMobTrafo(std::int64_t frameId) const;

  // The frame's m/z calibration with its temperature-compensation information.
  // temperatureCompensated: corrected to the frame's temperatures; otherwise
  // as stored, with measurement-mode information (the reference form).
  std::unique_ptr<ovra::calibration::ICalibrationTransformator> getMzTrafo(std::int64_t frameId,
                                                                           bool temperatureCompensated) const;

  // The calibration of the polarity's first frame, uncompensated, when all
  // frames of the polarity share one calibration.
  std::shared_ptr<ovra::calibration::ICalibrationTransformator> getReferenceMzTrafo(bool negativePolarity) const;

 private:
  logging::Logger logger_;
  std::shared_ptr<sqlite::SqliteDatabase> database_;
  calibration::CalibrationTableReader mzCalibrationTable_;
  std::unique_ptr<calibration::CalibrationTableReader> kovaCalibrationTable_;
  // The m/z lookup's statements, compiled on its first use. One statement
  // serves one run at a time, and a handle's helper threads may reach this
  // reader while its caller does, so the mutex guards them.
  mutable std::mutex mzLookupMutex_;
  mutable std::optional<sqlite::SqliteStatement> frameStatement_;
  mutable std::optional<sqlite::SqliteStatement> mzCalibrationStatement_;
};

// The KovaCalibration id of a frame; std::runtime_error "Frame <id> does not
// exist or has no KOVA calibration." for any failure to read it.
std::int64_t getMobCalibId(std::int64_t frameId, sqlite::SqliteDatabase& database, const logging::Logger& logger);

// Empty when the id has no row.
std::unique_ptr<ovra::calibration::kova::ITransformator> readMobilityTrafo(
    std::int64_t id, const calibration::CalibrationTableReader& kovaCalibrationTable);

// The frame whose calibration is the polarity's reference: the first frame of
// the polarity, when its frames use exactly one MzCalibration.
std::optional<std::int64_t> readRefMzTrafoId(sqlite::SqliteDatabase& database, bool negativePolarity);

}  // namespace ovra::io::kova_calibration
