#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/optional/optional.hpp>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/sqlite/sqlite_database.h"

namespace ovra::io::kova {

// What the extraction algorithms and the exports use of an open analysis
// besides its binary data. negativePolarity true means the polarity "-".
class ISqliteReader {
 public:
  virtual ~ISqliteReader() = default;

  virtual std::shared_ptr<sqlite::SqliteDatabase> getDatabase() const = 0;
  virtual std::optional<std::string> getCalibrationInfoString(bool negativePolarity, const std::string& key) const = 0;
  virtual std::optional<std::vector<unsigned char>> getCalibrationInfoBlob(bool negativePolarity,
                                                                           const std::string& key) const = 0;
  // The frame's m/z calibration, or a lookup table that reproduces it when the
  // reader was opened with an approximation.
  virtual std::shared_ptr<const ovra::calibration::ICalibrationTransformator> getMzTrafo(
      std::int64_t frameId, bool useReferenceCalibrator) const = 0;
  virtual std::shared_ptr<ovra::calibration::ICalibrationTransformator> getReferenceMzTrafo(
      bool negativePolarity) const = 0;
  virtual std::shared_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentMzTrafo(
      std::int64_t frameId) const = 0;
  virtual std::shared_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentReferenceMzTrafo(
      bool negativePolarity) const = 0;
  virtual bool hasRecalibratedState() const = 0;
  virtual std::optional<std::string> getCalibrationStateUUID() const = 0;

  // The first row's value of a GlobalMetadata key; nothing when missing or
  // NULL. SQLite errors become CorruptDataError.
  boost::optional<std::string> getGlobalMetadatum(const std::string& key) const;
  // As getGlobalMetadatum; a missing value is a CorruptDataError.
  std::string getGlobalMetadatumRequiredString(const std::string& key) const;
};

}  // namespace ovra::io::kova
