/*
 * Reads the calibrations of an analysis from its SQLite database and builds transformators from
 * the rows. An m/z lookup goes from the frame's row to the calibration row it refers to, adds that
 * row's temperature information, and then either sets the reference measurement mode or works with
 * the frame's own temperatures. The mobility methods depend on a table reader that the constructor
 * creates only for the frame format. The reference lookup picks one frame of the polarity and
 * sends it through the same m/z path.
 */
#include "mox-calibration-reader/mox_calibration_reader_impl.h"

#include <stdexcept>

#include <fmt/format.h>

#include "calibration-core/transformation/factories/temperature_compensation.h"
#include "calibration-table-reader/mobility_calibration_row.h"
#include "calibration-table-reader/mz_calibration_rows.h"
#include "calibration-table-reader/reference_calibration.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/logger/log_record.h"
#include "foundation/sqlite/checked_query.h"
#include "foundation/sqlite/statement_reset.h"

namespace ovra::io::kova_calibration {
namespace {

namespace core = ovra::calibration;
using calibration::CalibrationInfoValue;
using calibration::CorruptDataError;
using logging::Level;

constexpr char kLoggerName[] = "ovra.io.kova_calibration.MoxCalibrationReaderImpl";

// MzCalibration carries the digitizer constants and the temperature
// information of each calibration in front of its coefficients.
constexpr char kMzCalibrationExtraColumns[] = "c.DigitizerTimebase, c.DigitizerDelay, c.T1, c.T2, c.dC1, c.dC2, ";
// Counts the columns in the list above and has to change with it, as do the result positions
// below.
constexpr std::uint64_t kMzCalibrationExtraColumnCount = 6;

// Result positions of the extra columns, in the order of their list. They start at 2, so with six
// of them the coefficients begin at 2 + 6 = 8.
enum MzCalibrationColumn : int {
  kDigitizerTimebase = 2,
  kDigitizerDelay = 3,
  kReferenceT1 = 4,
  kReferenceT2 = 5,
  kDC1 = 6,
  kDC2 = 7,
  kFirstCoefficient = 8,
};

// The positions follow the SELECT list of the frame query below, so the two must change together.
enum FrameColumn : int { kMzCalibrationId = 0, kPolarity = 1, kFrameT1 = 2, kFrameT2 = 3 };

constexpr char kFrameMzCalibrationSql[] = "SELECT MzCalibration, Polarity, T1, T2 FROM Frames WHERE Id=?";

constexpr char kCalibrationInfoSql[] = "SELECT Value FROM CalibrationInfo WHERE KeyPolarity=? AND KeyName=?";

char polaritySign(bool negativePolarity) { return negativePolarity ? '-' : '+'; }

[[noreturn]] void throwMobilityNotSupported() {
  OVRA_THROW(std::runtime_error("Mobility calibration is not supported."));
}

void logError(const logging::Logger& logger, const std::string& text) {
  logging::LogRecord record({&logger, Level::Error});
  record << text;
}

}  // namespace

// The table reader is built from database_ and not from the parameter, which has been moved from
// by then; this relies on database_ being declared before mzCalibrationTable_. The pointer must
// not be null. Without isMox, kovaCalibrationTable_ stays null, and the mobility methods test for
// that.
MoxCalibrationReaderImpl::MoxCalibrationReaderImpl(std::shared_ptr<sqlite::SqliteDatabase> database, bool isMox)
    : logger_(kLoggerName),
      database_(std::move(database)),
      mzCalibrationTable_(*database_, "MzCalibration", kMzCalibrationExtraColumnCount, kMzCalibrationExtraColumns,
                          std::nullopt) {
  if (isMox)
    kovaCalibrationTable_ =
        std::make_unique<calibration::CalibrationTableReader>(*database_, "KovaCalibration", 0, "", std::nullopt);
}

std::optional<CalibrationInfoValue> MoxCalibrationReaderImpl::getCalibrationInfoValue(bool negativePolarity,
                                                                                      const std::string& key) const {
  return calibration::lookUpCalibrationInfo(*database_, kCalibrationInfoSql, negativePolarity, key);
}

// The string and blob lookups both fetch the value through getCalibrationInfoValue and differ only
// in the conversion.
std::optional<std::string> MoxCalibrationReaderImpl::getCalibrationInfoString(bool negativePolarity,
                                                                              const std::string& key) const {
  return calibration::textOf(getCalibrationInfoValue(negativePolarity, key));
}

std::optional<std::vector<unsigned char>> MoxCalibrationReaderImpl::getCalibrationInfoBlob(
    bool negativePolarity, const std::string& key) const {
  return calibration::blobOf(getCalibrationInfoValue(negativePolarity, key));
}

std::optional<core::kova::PressureCompensationReferenceInfo>
MoxCalibrationReaderImpl::getPressureCompensationReferenceInfos(bool negativePolarity) const {
  if (!kovaCalibrationTable_) throwMobilityNotSupported();
  // The lambda fixes the polarity, so the reader of the pressure keys asks by key name alone.
  return calibration::readPressureReference(
      [&](const std::string& key) { return getCalibrationInfoValue(negativePolarity, key); });
}

std::unique_ptr<core::kova::ITransformator> MoxCalibrationReaderImpl::getMobTrafo(std::int64_t frameId) const {
  if (!kovaCalibrationTable_) throwMobilityNotSupported();
  // A frame without a calibration id throws in getMobCalibId, whereas an id without a row comes
  // back as null.
  return readMobilityTrafo(getMobCalibId(frameId, *database_, logger_), *kovaCalibrationTable_);
}

std::unique_ptr<core::ICalibrationTransformator> MoxCalibrationReaderImpl::getMzTrafo(
    std::int64_t frameId, bool temperatureCompensated) const {
  // The lock has to come before the first use of the kept statements, since it covers their
  // creation as well as the reading of their rows.
  const std::lock_guard lock(mzLookupMutex_);
  sqlite::SqliteStatement& frameStatement = sqlite::keptStatement(frameStatement_, *database_, kFrameMzCalibrationSql);
  // SQLite accepts no new bindings on a statement that has been run and not reset. As a local
  // object the guard also covers the exits by exception, and frame, declared after it, is
  // destroyed before it.
  const sqlite::StatementReset frameReset(frameStatement);
  frameStatement.bindInt64(1, frameId);
  sqlite::SqliteQuery frame = frameStatement.execQuery();
  if (frame.eof()) {
    const std::string message = "Frame " + std::to_string(frameId) + " does not exist.";
    logError(logger_, message);
    OVRA_THROW_LOCATED(std::runtime_error(message));
  }
  const std::int64_t calibrationId = frame.getInt64Field(kMzCalibrationId, 0);
  const std::string polarity = frame.getTextField(kPolarity, "");
  const double t1 = frame.getDoubleField(kFrameT1, 0.0);
  const double t2 = frame.getDoubleField(kFrameT2, 0.0);
  // Without this test every text other than "-", the empty one included, would count as positive
  // polarity below.
  if (polarity != "+" && polarity != "-") OVRA_THROW(std::runtime_error("Polarity has wrong format in MOX."));
  const bool negativePolarity = polarity == "-";

  sqlite::SqliteStatement& calibrationStatement =
      sqlite::keptStatement(mzCalibrationStatement_, *database_, mzCalibrationTable_.byIdSql());
  const sqlite::StatementReset calibrationReset(calibrationStatement);
  sqlite::SqliteQuery row;
  if (!calibration::CalibrationTableReader::queryById(calibrationId, calibrationStatement, row))
    OVRA_THROW_LOCATED(CorruptDataError(
        "Foreign-key violation: expected MzCalibration entry with Id = " + std::to_string(calibrationId) + "."));
  const std::int64_t modelType = calibration::readModelType(row);
  const calibration::DigitizerConstants digitizer{row.getDoubleField(kDigitizerTimebase, 0.0),
                                                  row.getDoubleField(kDigitizerDelay, 0.0)};
  const double referenceT1 = row.getDoubleField(kReferenceT1, 0.0);
  const double referenceT2 = row.getDoubleField(kReferenceT2, 0.0);
  const double dC1 = row.getDoubleField(kDC1, 0.0);
  const double dC2 = row.getDoubleField(kDC2, 0.0);

  // The analysis database stores time-of-flight calibrations only.
  if (modelType != static_cast<std::int64_t>(calibration::MzCalibrationModel::Tof) &&
      modelType != static_cast<std::int64_t>(calibration::MzCalibrationModel::TofZuv))
    OVRA_THROW(CorruptDataError(fmt::format("Unknown m/z calibration model {}", modelType)));
  // The cast comes after the check above, so model is either Tof or TofZuv.
  const auto model = static_cast<calibration::MzCalibrationModel>(modelType);
  const std::unique_ptr<core::ICalibrationTransformator> stored =
      calibration::readMzTransformatorFromRow(model, row, kFirstCoefficient, digitizer);
  // These temperatures belong to the calibration row. The frame's own t1 and t2 come in further
  // down, and only for a compensated request.
  std::unique_ptr<core::ICalibrationTransformator> transformator =
      calibration::withTemperatureInfo(*stored, referenceT1, referenceT2, dC1, dC2);

  // This is the form that getReferenceMzTrafo asks for; it leaves before the frame's temperatures
  // play a part.
  if (!temperatureCompensated) {
    calibration::setReferenceMeasurementMode(*transformator, negativePolarity);
    return transformator;
  }
  // Without a correction the compensation is skipped, but the result is still made with the
  // frame's t1 and t2.
  if (calibration::hasTemperatureCorrection(dC1, dC2))
    return core::performTemperatureCompensation(*transformator, {t1, t2}, nullptr);
  {
    logging::LogRecord record({&logger_, Level::Trace});
    record << "Not performing temperature compensation, as coefficients are 0.0";
  }
  return calibration::atFrameTemperatures(*transformator, t1, t2);
}

std::shared_ptr<core::ICalibrationTransformator> MoxCalibrationReaderImpl::getReferenceMzTrafo(
    bool negativePolarity) const {
  // An empty id means that no frame of this polarity refers to a calibration. Several different
  // calibrations do not get this far, as readRefMzTrafoId throws for them.
  const std::optional<std::int64_t> frameId = readRefMzTrafoId(*database_, negativePolarity);
  if (!frameId) OVRA_THROW(std::runtime_error("No m/z calibration available for specified polarity."));
  return getMzTrafo(*frameId, false);
}

std::int64_t getMobCalibId(std::int64_t frameId, sqlite::SqliteDatabase& database, const logging::Logger& logger) {
  boost::optional<std::int64_t> id;
  try {
    id = sqlite::simpleCheckedOptionalQuery<std::int64_t>(
        database, "SELECT KovaCalibration FROM Frames WHERE Id=" + std::to_string(frameId));
  } catch (const std::exception&) {
    // The query's own exception ends here and its text is not logged; the caller sees just the
    // message below, the same as for a missing frame.
    id.reset();
  }
  if (!id) {
    const std::string message = fmt::format("Frame {} does not exist or has no KOVA calibration.", frameId);
    logError(logger, message);
    OVRA_THROW_LOCATED(std::runtime_error(message));
  }
  return *id;
}

std::unique_ptr<core::kova::ITransformator> readMobilityTrafo(
    std::int64_t id, const calibration::CalibrationTableReader& kovaCalibrationTable) {
  sqlite::SqliteQuery row;
  // A missing row is passed on as null, unlike in getMzTrafo, which treats a missing calibration
  // row as corrupt data.
  if (!kovaCalibrationTable.queryById(id, row)) return nullptr;
  return calibration::readMobilityCalibrationRow(row);
}

std::optional<std::int64_t> readRefMzTrafoId(sqlite::SqliteDatabase& database, bool negativePolarity) {
  const char sign = polaritySign(negativePolarity);
  // COUNT(DISTINCT) skips NULL, so frames without a calibration do not count: ids 3, 3 and NULL
  // give 1, whereas 3 and 4 give 2 and lead to the exception below.
  const boost::optional<int> count = sqlite::simpleCheckedOptionalQuery<int>(
      database, fmt::format("SELECT COUNT(DISTINCT MzCalibration) FROM frames WHERE Polarity = '{}'", sign));
  if (!count || *count == 0) return std::nullopt;
  if (*count > 1)
    OVRA_THROW(std::runtime_error(
        "Multiple m/z calibrations available for specified polarity, no reference calibrator available."));
  sqlite::SqliteQuery first =
      database.execQuery(fmt::format("SELECT Id FROM Frames WHERE Polarity = '{}' ORDER BY ROWID LIMIT 1", sign));
  if (first.eof()) return std::nullopt;
  return first.getInt64Field(0, 0);
}

}  // namespace ovra::io::kova_calibration
