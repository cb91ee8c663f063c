/*
 * Hands out m/z and mobility transformators and calibration metadata for the frames and polarities
 * of one analysis. The constructor fixes the source and the compensation strategy, so the getters
 * need only a frame id, a polarity or a key. Those getters are const, yet the mutable members let
 * them keep a fallback reference and a pressure statement between calls, which is why two calls
 * must not overlap.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "calibration-reader/calibration_reader_sqlite_impl.h"
#include "calibration-reader/calibration_state_selector.h"
#include "foundation/logger/logger.h"
#include "foundation/sqlite/sqlite_database.h"
#include "kova-data-reader/data_holder.h"
#include "kova-data-reader/frame_info.h"
#include "kova-data-reader/i_calibration_provider.h"
#include "kova-data-reader/pressure_compensation_strategy.h"
#include "mox-calibration-reader/mox_calibration_reader_impl.h"

namespace ovra::io::kova {

// Chooses once, at construction, between the instrument calibration of the
// analysis database and a recalibration state of "calibration.sqlite", and
// applies the pressure compensation strategy to the mobility calibrations of
// the instrument calibration. One provider serves one thread at a time.
class CalibrationProvider : public ICalibrationProvider {
 public:
  using GetFrameInfo = std::function<const detail::FrameInfo&(std::int64_t frameId)>;

  // The reference that frame 1's pressure gives when the calibration has none.
  static constexpr double kFallbackCompensationFactor = 50.0;

  // A selector asks for a recalibration state; when the state cannot be read
  // the instrument calibration serves, unless the selector names a key.
  CalibrationProvider(const boost::filesystem::path& folder, const DataHolder& holder,
                      std::optional<io::calibration::CalibrationStateSelector> selector,
                      PressureCompensationStrategy strategy, GetFrameInfo getFrameInfo);
  ~CalibrationProvider() override;

  std::optional<std::string> getCalibrationInfoString(bool negativePolarity, const std::string& key) const override;
  std::optional<std::vector<unsigned char>> getCalibrationInfoBlob(bool negativePolarity,
                                                                   const std::string& key) const override;
  std::shared_ptr<ovra::calibration::ICalibrationTransformator> getReferenceMzTrafo(
      bool negativePolarity) const override;
  std::unique_ptr<ovra::calibration::kova::ITransformator> getMobTrafo(std::int64_t frameId) const override;
  std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> getPressureCompensationReferenceInfos(
      bool negativePolarity) const override;
  std::unique_ptr<ovra::calibration::ICalibrationTransformator> getMzTrafo(std::int64_t frameId,
                                                                           bool useReferenceCalibrator) const override;
  std::unique_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentMzTrafo(
      std::int64_t frameId) const override;
  std::shared_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentReferenceMzTrafo(
      bool negativePolarity) const override;
  std::optional<std::string> getCalibrationStateUUID() const override;
  bool hasRecalibratedState() const override;

 private:
  void openRecalibration(const boost::filesystem::path& folder, io::calibration::CalibrationStateSelector& selector,
                         bool isMox);
  void initPressureCompensation();
  std::optional<double> getFramePressure(std::int64_t frameId) const;
  const std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo>& fallbackReference() const;
  // Takes ownership of `t`, so the caller's pointer is empty after the move and only the returned
  // transformator may be used.
  std::unique_ptr<ovra::calibration::kova::ITransformator> compensated(
      std::unique_ptr<ovra::calibration::kova::ITransformator> t,
      const ovra::calibration::kova::PressureCompensationReferenceInfo& reference, std::int64_t frameId) const;

  logging::Logger logger_;
  // Yields a reference, so the callable must refer to a FrameInfo that outlives the call; one that
  // returns by value would leave the reference dangling.
  GetFrameInfo getFrameInfo_;
  PressureCompensationStrategy strategy_;
  bool hasPressureColumn_;
  // Shared ownership keeps the connection open for the provider's statements even if the
  // DataHolder that opened it goes first.
  std::shared_ptr<sqlite::SqliteDatabase> database_;
  std::unique_ptr<io::calibration::CalibrationReaderSqliteImpl> recalibrationReader_;
  // Held beside the recalibration reader, not in place of it, so instrument calibrations can still
  // be served while a recalibration state is in use.
  std::unique_ptr<kova_calibration::MoxCalibrationReaderImpl> instrumentReader_;
  std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> positiveReference_;
  std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> negativeReference_;
  std::optional<double> firstFramePressure_;
  // Kept apart from the optional below, because an empty optional alone cannot tell "not looked up
  // yet" from "looked up, none found".
  mutable bool fallbackReferenceLoaded_ = false;
  mutable std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo> fallbackReference_;
  // Empty until a statement is stored, and mutable so that const methods can prepare and step it.
  // Members are destroyed in reverse order, so it must stay declared below database_ to be
  // finalized before the provider lets go of the connection.
  mutable std::optional<sqlite::SqliteStatement> framePressureStatement_;
};

}  // namespace ovra::io::kova
