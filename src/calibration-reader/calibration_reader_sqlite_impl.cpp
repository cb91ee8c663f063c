/*
 * Opens one recalibration state of an analysis folder's SQLite database and builds m/z and
 * mobility transformators from its rows. The constructor works in a fixed order: it checks folder,
 * file and schema type, resolves the state key to a numeric id, then sets up the table readers and
 * the prepared statement, which are tied to that id. A frame lookup takes two steps, from the
 * frame id through a mapping table to a calibration id, and from there to the row of coefficients.
 * References are loaded on first request and kept per polarity, and the temperature-compensated
 * lookup chooses between them and the frame's own calibration.
 */
#include "calibration-reader/calibration_reader_sqlite_impl.h"

#include <stdexcept>

#include <fmt/format.h>
#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include "calibration-core/transformation/factories/temperature_compensation.h"
#include "calibration-table-reader/mobility_calibration_row.h"
#include "calibration-table-reader/reference_calibration.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/logger/log_record.h"
#include "foundation/platform/native_path.h"
#include "foundation/sqlite/checked_query.h"
#include "foundation/sqlite/statement_reset.h"

namespace ovra::io::calibration {
namespace {

namespace core = ovra::calibration;
using logging::Level;

constexpr char kLoggerName[] = "io.calibration.CalibrationReaderSqliteImpl";
constexpr char kFileName[] = "calibration.sqlite";
constexpr char kSchemaType[] = "CALIBRATION_SQLITE";
// Compared with the major number alone: 1.7 would open and 2.0 is refused. The minor number
// appears only in the error text.
constexpr int kMaxSchemaVersionMajor = 1;

// The reference table holds the temperature information of each calibration
// in front of its coefficients; the frame and mobility tables hold none.
constexpr char kRefMzCalibrationExtraColumns[] = "c.T1, c.T2, c.dC1, c.dC2, ";
// Has to agree with the column list above, since both are handed to the same table reader.
constexpr std::uint64_t kRefMzCalibrationExtraColumnCount = 4;
// Zero-based result fields. The four extra columns take fields 2 to 5, which moves the first
// coefficient from 2, as in the frame table, to 2 + 4 = 6.
enum RefMzCalibrationColumn : int { kT1 = 2, kT2 = 3, kDC1 = 4, kDC2 = 5, kRefFirstCoefficient = 6 };
constexpr int kFrameFirstCoefficient = 2;

// Indices into references_, whose two slots hold one polarity each.
constexpr int kPositive = 0;
constexpr int kNegative = 1;

void log(const logging::Logger& logger, Level::type level, const std::string& text) {
  logging::LogRecord record({&logger, level});
  record << text;
}

// Failures of opening and choosing a state are plain exceptions: they only
// tell the provider to fall back to the instrument calibration.
[[noreturn]] void fail(const logging::Logger& logger, Level::type level, const std::string& text) {
  // Logged before throwing because createCalibrationReaderSqlite drops the exception, and its text
  // with it.
  log(logger, level, text);
  throw std::runtime_error(text);
}

void requireFolder(const logging::Logger& logger, const boost::filesystem::path& folder) {
  boost::system::error_code error;
  const boost::filesystem::file_status status = boost::filesystem::status(folder, error);
  // An error while querying the path is reported like a missing directory, so the caller sees a
  // runtime_error with a fixed text and no filesystem exception.
  if (error || !boost::filesystem::exists(status))
    fail(logger, Level::Error, "Specified analysis directory does not exist");
  if (!boost::filesystem::is_directory(status)) fail(logger, Level::Error, "Specified path is not a directory");
}

// A path whose status cannot be read counts as absent.
bool fileExists(const boost::filesystem::path& path) {
  boost::system::error_code error;
  const boost::filesystem::file_status status = boost::filesystem::status(path, error);
  return !error && boost::filesystem::exists(status);
}

// The id is a frame id when the mapping has no entry, and a calibration id when the calibration
// row itself is not found.
std::string noTrafoMessage(std::int64_t id) { return "No m/z trafo for id [" + std::to_string(id) + "] available"; }

bool isTof(MzCalibrationModel model) { return model == MzCalibrationModel::Tof || model == MzCalibrationModel::TofZuv; }

}  // namespace

boost::filesystem::path getCalibrationSqlitePath(const boost::filesystem::path& analysisFolder) {
  return analysisFolder / kFileName;
}

std::unique_ptr<CalibrationReaderSqliteImpl> createCalibrationReaderSqlite(
    const boost::filesystem::path& analysisFolder, const CalibrationStateSelector& selector) {
  try {
    return std::make_unique<CalibrationReaderSqliteImpl>(analysisFolder, selector);
  } catch (const std::exception&) {
    // Reached by anything derived from std::exception, an unsupported schema version included.
    // Callers learn only that there is no reader; the reason remains just where it was logged
    // beforehand.
    return nullptr;
  }
}

CalibrationReaderSqliteImpl::CalibrationReaderSqliteImpl(const boost::filesystem::path& analysisFolder,
                                                         const CalibrationStateSelector& selector)
    : logger_(kLoggerName), database_(std::make_shared<sqlite::SqliteDatabase>()) {
  requireFolder(logger_, analysisFolder);
  const boost::filesystem::path path = getCalibrationSqlitePath(analysisFolder);
  if (!fileExists(path)) fail(logger_, Level::Info, path.string() + " doesn't exist");
  database_->open(platform::utf8Path(path));

  // Checked before the state is chosen, because the later queries rely on the tables of this
  // schema.
  const std::string schemaType =
      sqlite::simpleCheckedQuery<std::string>(*database_, "SELECT Value FROM GlobalMetadata WHERE Key='SchemaType'");
  if (schemaType != kSchemaType) fail(logger_, Level::Error, "Schema type '" + schemaType + "' not supported");

  try {
    // The selector queries the database itself, so it can run only once the file is open. Its
    // exception is replaced by one that carries the reason and has been logged.
    stateKey_ = selector.getUUID(*database_);
  } catch (const std::exception& e) {
    fail(logger_, Level::Info, std::string("No matching calibration state found, reason ") + e.what());
  }
  // The count is read as a bool, so no matching row gives false. The selector's key is not taken
  // on faith: the Id query further down needs this row to exist.
  if (!sqlite::simpleCheckedQuery<bool>(*database_, "SELECT COUNT(*) FROM CalibrationState WHERE Key=?",
                                        {std::string_view(stateKey_)}))
    fail(logger_, Level::Info, "Requested calibration state " + stateKey_ + " does not exist");
  {
    logging::LogRecord record({&logger_, Level::Debug});
    // Spares the formatting when debug records are turned off.
    if (record.enabled())
      record << (boost::format("Using calibration state %1% for analysis %2%") % stateKey_ % analysisFolder.string())
                    .str();
  }
  // SQLite then waits up to 15000 ms for a lock held by another connection before it reports the
  // database as busy. The setting acts on the statements after it, not on those already run.
  database_->execUpdate("PRAGMA busy_timeout=15000");

  schemaVersionMajor_ = sqlite::simpleCheckedQuery<int>(
      *database_, std::string("SELECT Value FROM GlobalMetadata WHERE Key='") + "SchemaVersionMajor" + "'");
  schemaVersionMinor_ = sqlite::simpleCheckedQuery<int>(
      *database_, std::string("SELECT Value FROM GlobalMetadata WHERE Key='") + "SchemaVersionMinor" + "'");
  if (schemaVersionMajor_ > kMaxSchemaVersionMajor)
    OVRA_THROW(std::runtime_error(
        fmt::format("calibration schema version {}.{} not supported.", schemaVersionMajor_, schemaVersionMinor_)));

  // From here on the queries select the state by this number; the textual key is kept for messages
  // and for getCalibrationStateUUID.
  stateId_ = sqlite::simpleCheckedQuery<int>(*database_, "SELECT Id FROM CalibrationState WHERE Key=?",
                                             {std::string_view(stateKey_)});
  refMzCalibrationTable_ = std::make_unique<CalibrationTableReader>(
      *database_, "RefMzCalibration", kRefMzCalibrationExtraColumnCount, kRefMzCalibrationExtraColumns, stateId_);
  // Without extra columns the coefficients start at kFrameFirstCoefficient.
  frameMzCalibrationTable_ =
      std::make_unique<CalibrationTableReader>(*database_, "FrameMzCalibration", 0, "", stateId_);
  kovaCalibrationTable_ = std::make_unique<CalibrationTableReader>(*database_, "KovaCalibration", 0, "", stateId_);

  const std::string state = std::to_string(stateId_);
  hasFrameCalibrators_ = sqlite::simpleCheckedQuery<bool>(
      *database_, "SELECT HasFrameCalibrators FROM CalibrationState WHERE Id=" + state);

  sqlite::SqliteQuery digitizer = database_->execQuery(
      "SELECT DigitizerTimebase, DigitizerDelay FROM DigitizerConstants WHERE CalibrationState=" + state);
  // Not a failure at this point: ion trap and FTMS calibrations load without these constants. The
  // time-of-flight paths test the optional and throw when it is empty.
  if (digitizer.eof())
    log(logger_, Level::Info, "No digitizer constants in calibration state " + stateKey_);
  else
    digitizerConstants_ = DigitizerConstants{digitizer.getDoubleField(0, 0.0), digitizer.getDoubleField(1, 0.0)};

  // Compiled once, with the state fixed in the text because it does not change during the reader's
  // life. Only the frame id is bound for each lookup.
  frameMappingStatement_ = database_->compileStatement(
      "SELECT FrameMzCalibrationId FROM FrameMzCalibrationMapping WHERE CalibrationState='" + state +
      "' AND FrameId=?");
}

std::optional<CalibrationInfoValue> CalibrationReaderSqliteImpl::getCalibrationInfoValue(bool negativePolarity,
                                                                                         const std::string& key) const {
  // The two placeholders are left for the polarity and the key name, in that order.
  return lookUpCalibrationInfo(*database_,
                               "SELECT Value FROM CalibrationInfo WHERE CalibrationState=" + std::to_string(stateId_) +
                                   " AND KeyPolarity=? AND KeyName=?",
                               negativePolarity, key);
}

std::optional<std::string> CalibrationReaderSqliteImpl::getCalibrationInfoString(bool negativePolarity,
                                                                                 const std::string& key) const {
  return textOf(getCalibrationInfoValue(negativePolarity, key));
}

std::optional<std::vector<unsigned char>> CalibrationReaderSqliteImpl::getCalibrationInfoBlob(
    bool negativePolarity, const std::string& key) const {
  return blobOf(getCalibrationInfoValue(negativePolarity, key));
}

std::optional<core::kova::PressureCompensationReferenceInfo>
CalibrationReaderSqliteImpl::getPressureCompensationReferenceInfos(bool negativePolarity) const {
  // The callable fixes the polarity, so the reading function only has to name the keys it wants.
  return readPressureReference([&](const std::string& key) { return getCalibrationInfoValue(negativePolarity, key); });
}

std::unique_ptr<core::ICalibrationTransformator> CalibrationReaderSqliteImpl::getMzTrafo(std::int64_t frameId) const {
  // loadFrameMzTrafo does not test this flag, so a direct caller has to have done so, as
  // getTemperatureCompensatedRefMzTrafo does.
  if (!hasFrameCalibrators_) OVRA_THROW(std::runtime_error("No frame m/z trafos available"));
  return loadFrameMzTrafo(frameId).first;
}

std::pair<std::unique_ptr<core::ICalibrationTransformator>, bool> CalibrationReaderSqliteImpl::loadFrameMzTrafo(
    std::int64_t frameId) const {
  std::int64_t calibrationId = 0;
  {
    // The block bounds the use of the shared statement. The query result is declared after this
    // guard and is therefore destroyed before it, also when the throw below unwinds; the id is
    // copied out because it is needed after both are gone.
    const sqlite::StatementReset reset(frameMappingStatement_);
    frameMappingStatement_.bindInt64(1, frameId);
    sqlite::SqliteQuery mapping = frameMappingStatement_.execQuery();
    if (mapping.eof()) OVRA_THROW(std::runtime_error(noTrafoMessage(frameId)));
    calibrationId = mapping.getInt64Field(0, 0);
  }

  sqlite::SqliteQuery row;
  if (!frameMzCalibrationTable_->queryById(calibrationId, row)) OVRA_THROW(std::runtime_error(noTrafoMessage(frameId)));
  const MzCalibrationModel model = toMzCalibrationModel(readModelType(row));
  // These models are read without digitizer constants, so a state that has none can still serve
  // them.
  if (!isTof(model)) return {readMzTransformatorFromRow(model, row, kFrameFirstCoefficient, {}), false};
  if (!digitizerConstants_)
    OVRA_THROW(std::runtime_error(model == MzCalibrationModel::Tof
                                      ? "Missing digitizer constants, unable to load tof m/z transformators"
                                      : "Missing digitizer constants, unable to load tof zuv m/z transformators"));
  // The flag tells getTemperatureCompensatedRefMzTrafo that frame temperatures may be attached to
  // this calibration.
  return {readMzTransformatorFromRow(model, row, kFrameFirstCoefficient, *digitizerConstants_), true};
}

std::optional<ReferenceMzTrafo> CalibrationReaderSqliteImpl::loadRefMzTrafo(bool negativePolarity) const {
  // SQL cannot bind a column name as a parameter, so it is picked from two fixed literals and
  // formatted into the text.
  sqlite::SqliteQuery state = database_->execQuery(
      fmt::format("SELECT {} FROM CalibrationState WHERE Id={}",
                  negativePolarity ? "NegativeReferenceCalibratorId" : "PositiveReferenceCalibratorId", stateId_));
  // A state without a reference for this polarity is a valid answer, returned as empty. An id that
  // is set but leads to no row throws instead.
  if (state.eof() || state.fieldIsNull(0)) return std::nullopt;
  const std::int64_t id = state.getInt64Field(0, 0);

  sqlite::SqliteQuery row;
  if (!refMzCalibrationTable_->queryById(id, row)) OVRA_THROW(std::runtime_error(noTrafoMessage(id)));
  const MzCalibrationModel model = toMzCalibrationModel(readModelType(row));

  // Stays all zero for the ion trap model, which is returned together with it.
  details::MzCalibTemperatureInfo temperatures;
  std::unique_ptr<core::ICalibrationTransformator> transformator;
  switch (model) {
    case MzCalibrationModel::Tof:
    case MzCalibrationModel::TofZuv: {
      if (!digitizerConstants_)
        OVRA_THROW(std::runtime_error("Missing digitizer constants, unable to load tof m/z transformators"));
      // Only an intermediate: the transformator that is kept is built from it and the four
      // temperature values of the same row.
      const auto stored = readMzTransformatorFromRow(model, row, kRefFirstCoefficient, *digitizerConstants_);
      temperatures = {row.getDoubleField(kT1, 0.0), row.getDoubleField(kT2, 0.0), row.getDoubleField(kDC1, 0.0),
                      row.getDoubleField(kDC2, 0.0)};
      transformator =
          withTemperatureInfo(*stored, temperatures.T1, temperatures.T2, temperatures.dC1, temperatures.dC2);
      break;
    }
    case MzCalibrationModel::IonTrap:
      transformator = readMzTransformatorFromRow(model, row, kRefFirstCoefficient, {});
      break;
    // Frames may use the FTMS models, since loadFrameMzTrafo passes them to the row reader, but a
    // reference may not.
    case MzCalibrationModel::Ftms04:
      OVRA_THROW(std::runtime_error("FTMS04 as reference trafo is not supported."));
    case MzCalibrationModel::Ftms1356:
      OVRA_THROW(std::runtime_error("FTMS1356 as reference trafo is not supported."));
  }
  // Done while the transformator is still exclusively owned; the returned pair holds it as shared
  // and const.
  setReferenceMeasurementMode(*transformator, negativePolarity);
  return ReferenceMzTrafo{std::move(transformator), temperatures};
}

const ReferenceMzTrafo& CalibrationReaderSqliteImpl::getRefMzTrafo(bool negativePolarity) const {
  // Each polarity has its own flag, so a failed or pending load of one does not affect the flag of
  // the other.
  ReferenceSlot& slot = references_[negativePolarity ? kNegative : kPositive];
  // An exception leaves the flag unset, so the next request loads again.
  std::call_once(slot.loaded, [&] { slot.value = loadRefMzTrafo(negativePolarity); });
  // An empty value is a remembered answer too: the load ended without an exception, so the flag is
  // set and later requests throw here without querying the database again.
  if (!slot.value)
    OVRA_THROW(std::runtime_error(
        fmt::format("no reference calibration available for {} polarity", negativePolarity ? "negative" : "positive")));
  // Refers into the reader's own slot, so it must not be used after the reader is destroyed.
  return *slot.value;
}

std::unique_ptr<core::ICalibrationTransformator> CalibrationReaderSqliteImpl::getTemperatureCompensatedRefMzTrafo(
    std::int64_t frameId, bool negativePolarity, double t1, double t2, bool useReferenceCalibrator) const {
  if (hasFrameCalibrators_) {
    // In this branch negativePolarity plays no part, as the polarity's reference is not consulted.
    auto [transformator, tof] = loadFrameMzTrafo(frameId);
    // The frame's own calibration serves as reference at the frame's temperatures.
    if (useReferenceCalibrator && tof)
      return core::addTemperatureCompensationInfo(*transformator, {{t1, t2}, {}, kTwoTemperatureCompensationMode},
                                                  false);
    // The move is required: the name belongs to a structured binding, not to a local variable that
    // a return would move from implicitly, and a unique_ptr cannot be copied.
    return std::move(transformator);
  }
  const ReferenceMzTrafo& reference = getRefMzTrafo(negativePolarity);
  // The choice rests on the two factors alone; the reference temperatures T1 and T2 are not looked
  // at here.
  if (hasTemperatureCorrection(reference.second.dC1, reference.second.dC2))
    return core::performTemperatureCompensation(*reference.first, {t1, t2}, nullptr);
  {
    logging::LogRecord record({&logger_, Level::Debug});
    record << "Not performing temperature compensation, as coefficients are 0.0";
  }
  // The cached reference is shared and const, so the caller receives a transformator of its own,
  // as in the compensated case.
  return atFrameTemperatures(*reference.first, t1, t2);
}

std::unique_ptr<core::kova::ITransformator> CalibrationReaderSqliteImpl::getMobTrafo(std::int64_t frameId) const {
  std::int64_t id = 0;
  try {
    // Both values are integers, so they can be formatted into the text without quoting.
    id = sqlite::simpleCheckedQuery<std::int64_t>(
        *database_, fmt::format("SELECT KovaCalibrationId FROM KovaCalibrationMapping WHERE CalibrationState={} AND "
                                "FrameId={}",
                                stateId_, frameId));
  } catch (const std::exception& e) {
    // The database's own message goes to the log, while the caller gets one that names the frame.
    // A query that fails for another reason is reported as a missing mapping as well.
    log(logger_, Level::Error, e.what());
    OVRA_THROW(std::runtime_error(fmt::format("Missing KovaCalibrator mapping for Frame [{}]", frameId)));
  }
  sqlite::SqliteQuery row;
  // The mapping can name a calibration that has no row; the message then gives the calibration id,
  // not the frame id.
  if (!kovaCalibrationTable_->queryById(id, row))
    OVRA_THROW(std::runtime_error("No mobility trafo for id [" + std::to_string(id) + "] available"));
  return readMobilityCalibrationRow(row);
}

}  // namespace ovra::io::calibration
