#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-reader/calibration_state_selector.h"
#include "calibration-table-reader/calibration_info.h"
#include "calibration-table-reader/calibration_table_reader.h"
#include "calibration-table-reader/mz_calibration_rows.h"
#include "foundation/logger/logger.h"
#include "foundation/sqlite/sqlite_database.h"
#include "foundation/sqlite/sqlite_statement.h"
#include "kova-calibration/pressure_compensation.h"
#include "kova-calibration/transformator.h"

namespace ovra::io::calibration {

namespace details {

// The reference temperatures and temperature-compensation factors of a
// reference calibration; all 0 for models without temperature compensation.
struct MzCalibTemperatureInfo {
  double T1 = 0.0;
  double T2 = 0.0;
  double dC1 = 0.0;
  double dC2 = 0.0;
};

}  // namespace details

using ReferenceMzTrafo =
    std::pair<std::shared_ptr<const ovra::calibration::ICalibrationTransformator>, details::MzCalibTemperatureInfo>;

// One recalibration state of "calibration.sqlite" in an analysis folder: the
// m/z calibration of each frame (when the state has frame calibrators), the
// reference m/z calibration of each polarity (loaded once), the mobility
// calibration of each frame and the state's calibration information.
//
// Frame lookups step a shared prepared statement: one thread at a time. The
// reference loads alone are safe to call concurrently.
class CalibrationReaderSqliteImpl {
 public:
  // Opens the database, checks its schema and picks the state. Every failure
  // throws; see createCalibrationReaderSqlite for the form that does not.
  CalibrationReaderSqliteImpl(const boost::filesystem::path& analysisFolder, const CalibrationStateSelector& selector);

  CalibrationReaderSqliteImpl(const CalibrationReaderSqliteImpl&) = delete;
  CalibrationReaderSqliteImpl& operator=(const CalibrationReaderSqliteImpl&) = delete;

  std::string getCalibrationStateUUID() const { return stateKey_; }
  bool hasFrameCalibrators() const { return hasFrameCalibrators_; }

  std::optional<CalibrationInfoValue> getCalibrationInfoValue(bool negativePolarity, const std::string& key) const;
  std::optional<std::string> getCalibrationInfoString(bool negativePolarity, const std::string& key) const;
  std::optional<std::vector<unsigned char>> getCalibrationInfoBlob(bool negativePolarity, const std::string& key) const;
  // Nothing unless both pressure keys are stored for the polarity.
  std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> getPressureCompensationReferenceInfos(
      bool negativePolarity) const;

  // The frame's own recalibrated m/z calibration, as stored.
  std::unique_ptr<ovra::calibration::ICalibrationTransformator> getMzTrafo(std::int64_t frameId) const;
  // As getMzTrafo, without the frame-calibrator check; the flag is true for
  // the time-of-flight models.
  std::pair<std::unique_ptr<ovra::calibration::ICalibrationTransformator>, bool> loadFrameMzTrafo(
      std::int64_t frameId) const;

  // The cached reference of the polarity; throws when the state has none.
  const ReferenceMzTrafo& getRefMzTrafo(bool negativePolarity) const;
  std::optional<ReferenceMzTrafo> loadRefMzTrafo(bool negativePolarity) const;

  // The calibration of a frame measured at t1, t2: the frame's own (as
  // reference at those temperatures when useReferenceCalibrator is set), or
  // without frame calibrators the polarity's reference compensated to them.
  std::unique_ptr<ovra::calibration::ICalibrationTransformator> getTemperatureCompensatedRefMzTrafo(
      std::int64_t frameId, bool negativePolarity, double t1, double t2, bool useReferenceCalibrator) const;

  // Never pressure-compensated.
  std::unique_ptr<ovra::calibration::kova::ITransformator> getMobTrafo(std::int64_t frameId) const;

 private:
  struct ReferenceSlot {
    std::once_flag loaded;
    std::optional<ReferenceMzTrafo> value;
  };

  logging::Logger logger_;
  std::shared_ptr<sqlite::SqliteDatabase> database_;
  int stateId_ = -1;
  std::string stateKey_;
  int schemaVersionMajor_ = 0;
  int schemaVersionMinor_ = 0;
  bool hasFrameCalibrators_ = false;
  std::optional<DigitizerConstants> digitizerConstants_;
  std::unique_ptr<CalibrationTableReader> refMzCalibrationTable_;
  std::unique_ptr<CalibrationTableReader> frameMzCalibrationTable_;
  std::unique_ptr<CalibrationTableReader> kovaCalibrationTable_;
  mutable sqlite::SqliteStatement frameMappingStatement_;
  mutable std::array<ReferenceSlot, 2> references_;
};

boost::filesystem::path getCalibrationSqlitePath(const boost::filesystem::path& analysisFolder);

// The reader, or an empty pointer when it cannot be built for any reason.
std::unique_ptr<CalibrationReaderSqliteImpl> createCalibrationReaderSqlite(
    const boost::filesystem::path& analysisFolder, const CalibrationStateSelector& selector);

}  // namespace ovra::io::calibration
