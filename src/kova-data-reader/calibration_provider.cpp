#include "kova-data-reader/calibration_provider.h"

#include <cstring>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <boost/filesystem/operations.hpp>

#include "calibration-core/transformation/i_cloneable.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/logger/log_record.h"
#include "foundation/sqlite/statement_reset.h"

namespace ovra::io::kova {
namespace {

using logging::Level;
using logging::LogRecord;
using ovra::calibration::ICalibrationTransformator;
using ovra::calibration::kova::ITransformator;
using ovra::calibration::kova::PressureCompensationReferenceInfo;

constexpr const char* kLoggerName = "ovra.io.kova.CalibrationProvider";
constexpr int kPressureSchemaMajor = 3;
constexpr int kFirstPressureSchemaMinor = 6;

constexpr const char* kFrameCountQuery = "SELECT COUNT(*) FROM Frames";
constexpr const char* kPolaritiesQuery = "SELECT DISTINCT Polarity FROM Frames";
constexpr const char* kFirstFramePressureQuery = "SELECT Pressure FROM Frames WHERE Id = 1";
constexpr const char* kFramePressureProperty =
    "SELECT Value FROM Properties AS p JOIN PropertyDefinitions AS pd ON p.Property = pd.Id WHERE p.Frame=? AND "
    "pd.PermanentName='Vacuum_CurrentFunnel'";
constexpr const char* kFallbackPressureColumnQuery = "SELECT Pressure FROM Frames WHERE Id=1";
constexpr const char* kFallbackPressurePropertyQuery =
    "SELECT Value FROM Properties AS p JOIN PropertyDefinitions AS pd ON p.Property = pd.Id WHERE Frame  = 1 AND "
    "pd.PermanentName = 'Vacuum_CurrentFunnel'";

// A path as its stream form writes it: in double quotes, '&' escaping.
std::string quotedPath(const boost::filesystem::path& path) {
  std::ostringstream text;
  text << std::quoted(path.string(), '"', '&');
  return text.str();
}

std::optional<double> firstDouble(sqlite::SqliteQuery& query) {
  if (query.eof() || query.fieldIsNull(0)) return std::nullopt;
  return query.getDoubleField(0, 0.0);
}

}  // namespace

CalibrationProvider::CalibrationProvider(const boost::filesystem::path& folder, const DataHolder& holder,
                                         std::optional<io::calibration::CalibrationStateSelector> selector,
                                         PressureCompensationStrategy strategy, GetFrameInfo getFrameInfo)
    : logger_(kLoggerName),
      getFrameInfo_(std::move(getFrameInfo)),
      strategy_(strategy),
      hasPressureColumn_(holder.getSchemaVersionMajor() == kPressureSchemaMajor &&
                         holder.getSchemaVersionMinor() >= kFirstPressureSchemaMinor) {
  if (!getFrameInfo_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null getFrameInfo"));
  database_ = holder.database();
  if (selector) openRecalibration(folder, *selector, holder.isMox());
  instrumentReader_ = std::make_unique<kova_calibration::MoxCalibrationReaderImpl>(database_, holder.isMox());
  if (!recalibrationReader_) logger_.log(Level::Debug, "Reading data using instrument calibration");
  if (holder.isMox()) initPressureCompensation();
}

CalibrationProvider::~CalibrationProvider() = default;

void CalibrationProvider::openRecalibration(const boost::filesystem::path& folder,
                                            io::calibration::CalibrationStateSelector& selector, bool isMox) {
  const auto path = io::calibration::getCalibrationSqlitePath(folder);
  boost::system::error_code error;
  const auto status = boost::filesystem::status(path, error);
  if (error || !boost::filesystem::exists(status)) {
    LogRecord record({&logger_, Level::Warning});
    if (record.enabled())
      record << "Requested recalibration file " << quotedPath(path)
             << " does not exist. Fallback to instrument calibration from mox.";
  } else {
    if (selector.needsAnalysisInfo()) {
      auto count = database_->execQuery(kFrameCountQuery);
      if (count.eof()) OVRA_THROW(std::runtime_error("Unexpectly missing frame information!"));
      const std::int64_t frameCount = count.getInt64Field(0, 0);
      auto polarities = database_->execQuery(kPolaritiesQuery);
      if (polarities.eof()) OVRA_THROW(std::runtime_error("Unexpectly missing frame polarity information!"));
      bool hasPositive = false;
      bool hasNegative = false;
      for (; !polarities.eof(); polarities.nextRow()) {
        const bool positive = !polarities.fieldIsNull(0) && std::strcmp(polarities.getTextField(0, ""), "+") == 0;
        (positive ? hasPositive : hasNegative) = true;
      }
      selector.setAnalysisInfo(frameCount, hasPositive, hasNegative, isMox);
    }
    recalibrationReader_ = io::calibration::createCalibrationReaderSqlite(folder, selector);
    if (recalibrationReader_) {
      LogRecord record({&logger_, Level::Debug});
      if (record.enabled())
        record << "Reading data using calibration state " << recalibrationReader_->getCalibrationStateUUID();
    }
  }
  if (recalibrationReader_) return;
  const auto mode = selector.getSelectionMode();
  if (mode.kind == io::calibration::CalibrationStateSelector::SelectionMode::kExplicitKey)
    OVRA_THROW(
        CalibrationStateError("Requested uuid " + mode.key.value_or("MISSING") + " not found in calibration.sqlite"));
}

void CalibrationProvider::initPressureCompensation() {
  if (strategy_ != PressureCompensationStrategy::None) {
    positiveReference_ = CalibrationProvider::getPressureCompensationReferenceInfos(false);
    negativeReference_ = CalibrationProvider::getPressureCompensationReferenceInfos(true);
  }
  if (strategy_ == PressureCompensationStrategy::AnalysisGlobal && hasPressureColumn_) {
    auto query = database_->execQuery(kFirstFramePressureQuery);
    firstFramePressure_ = firstDouble(query);
  }
  if (strategy_ == PressureCompensationStrategy::PerFrameWithFallback && !hasPressureColumn_)
    framePressureStatement_ = database_->compileStatement(kFramePressureProperty);
}

std::optional<double> CalibrationProvider::getFramePressure(std::int64_t frameId) const {
  if (hasPressureColumn_) {
    if (strategy_ == PressureCompensationStrategy::AnalysisGlobal) return firstFramePressure_;
    const auto& pressure = getFrameInfo_(frameId).pressure;
    return pressure ? std::optional<double>(*pressure) : std::nullopt;
  }
  if (!framePressureStatement_) return std::nullopt;
  // Every run ends in a reset, so the statement stands ready for the binding.
  const sqlite::StatementReset resetWhenRead(*framePressureStatement_);
  framePressureStatement_->bindInt64(1, frameId);
  auto row = framePressureStatement_->execQuery();
  return firstDouble(row);
}

const std::optional<PressureCompensationReferenceInfo>& CalibrationProvider::fallbackReference() const {
  if (fallbackReferenceLoaded_) return fallbackReference_;
  auto query = database_->execQuery(hasPressureColumn_ ? kFallbackPressureColumnQuery : kFallbackPressurePropertyQuery);
  if (const auto pressure = firstDouble(query))
    fallbackReference_ = PressureCompensationReferenceInfo{*pressure, kFallbackCompensationFactor};
  fallbackReferenceLoaded_ = true;
  return fallbackReference_;
}

std::unique_ptr<ITransformator> CalibrationProvider::compensated(std::unique_ptr<ITransformator> t,
                                                                 const PressureCompensationReferenceInfo& reference,
                                                                 std::int64_t frameId) const {
  const auto pressure = getFramePressure(frameId);
  if (!pressure) return t;
  return ovra::calibration::kova::getPressureCompensatedTransformator(*t, reference, *pressure);
}

std::optional<std::string> CalibrationProvider::getCalibrationInfoString(bool negativePolarity,
                                                                         const std::string& key) const {
  if (recalibrationReader_) return recalibrationReader_->getCalibrationInfoString(negativePolarity, key);
  return instrumentReader_->getCalibrationInfoString(negativePolarity, key);
}

std::optional<std::vector<unsigned char>> CalibrationProvider::getCalibrationInfoBlob(bool negativePolarity,
                                                                                      const std::string& key) const {
  if (recalibrationReader_) return recalibrationReader_->getCalibrationInfoBlob(negativePolarity, key);
  return instrumentReader_->getCalibrationInfoBlob(negativePolarity, key);
}

std::shared_ptr<ICalibrationTransformator> CalibrationProvider::getReferenceMzTrafo(bool negativePolarity) const {
  if (!recalibrationReader_) return instrumentReader_->getReferenceMzTrafo(negativePolarity);
  // A copy, so that no caller can change the reader's cached reference.
  return ovra::calibration::cloneAs<ICalibrationTransformator>(
      *recalibrationReader_->getRefMzTrafo(negativePolarity).first);
}

std::unique_ptr<ITransformator> CalibrationProvider::getMobTrafo(std::int64_t frameId) const {
  // Recalibrated mobility calibrations are used as stored.
  if (recalibrationReader_) return recalibrationReader_->getMobTrafo(frameId);
  auto t = instrumentReader_->getMobTrafo(frameId);
  if (strategy_ == PressureCompensationStrategy::None || !t) return t;
  const auto& reference = getFrameInfo_(frameId).isNegativePolarity ? negativeReference_ : positiveReference_;
  if (reference) return compensated(std::move(t), *reference, frameId);
  if (strategy_ != PressureCompensationStrategy::PerFrameWithFallback) return t;
  const auto& fallback = fallbackReference();
  if (!fallback) return t;
  return compensated(std::move(t), *fallback, frameId);
}

std::optional<PressureCompensationReferenceInfo> CalibrationProvider::getPressureCompensationReferenceInfos(
    bool negativePolarity) const {
  if (recalibrationReader_) return recalibrationReader_->getPressureCompensationReferenceInfos(negativePolarity);
  return instrumentReader_->getPressureCompensationReferenceInfos(negativePolarity);
}

std::unique_ptr<ICalibrationTransformator> CalibrationProvider::getMzTrafo(std::int64_t frameId,
                                                                           bool useReferenceCalibrator) const {
  if (!recalibrationReader_) return getInstrumentMzTrafo(frameId);
  if (!useReferenceCalibrator && recalibrationReader_->hasFrameCalibrators())
    return recalibrationReader_->getMzTrafo(frameId);
  const auto& info = getFrameInfo_(frameId);
  return recalibrationReader_->getTemperatureCompensatedRefMzTrafo(frameId, info.isNegativePolarity, info.t1, info.t2,
                                                                   useReferenceCalibrator);
}

std::unique_ptr<ICalibrationTransformator> CalibrationProvider::getInstrumentMzTrafo(std::int64_t frameId) const {
  return instrumentReader_->getMzTrafo(frameId, true);
}

std::shared_ptr<ICalibrationTransformator> CalibrationProvider::getInstrumentReferenceMzTrafo(
    bool negativePolarity) const {
  return instrumentReader_->getReferenceMzTrafo(negativePolarity);
}

std::optional<std::string> CalibrationProvider::getCalibrationStateUUID() const {
  if (!recalibrationReader_) return std::nullopt;
  return recalibrationReader_->getCalibrationStateUUID();
}

bool CalibrationProvider::hasRecalibratedState() const { return recalibrationReader_ != nullptr; }

}  // namespace ovra::io::kova
