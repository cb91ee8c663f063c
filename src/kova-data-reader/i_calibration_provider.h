#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "kova-calibration/pressure_compensation.h"
#include "kova-calibration/transformator.h"
#include "kova-data-reader/pressure_compensation_strategy.h"

namespace ovra::io::kova {

// Where the calibrations of one open analysis come from: the instrument
// calibration of the analysis database, or a recalibration state of
// "calibration.sqlite". Every transformator handed out is a new object, except
// the reference calibrations, which may be shared.
class ICalibrationProvider {
 public:
  virtual ~ICalibrationProvider() = default;

  // A CalibrationInfo value of the calibration in use; nothing when not stored.
  virtual std::optional<std::string> getCalibrationInfoString(bool negativePolarity, const std::string& key) const = 0;
  virtual std::optional<std::vector<unsigned char>> getCalibrationInfoBlob(bool negativePolarity,
                                                                           const std::string& key) const = 0;

  virtual std::shared_ptr<ovra::calibration::ICalibrationTransformator> getReferenceMzTrafo(
      bool negativePolarity) const = 0;

  // The frame's mobility calibration, pressure-compensated as the strategy
  // asks; empty when the analysis stores none for the frame.
  virtual std::unique_ptr<ovra::calibration::kova::ITransformator> getMobTrafo(std::int64_t frameId) const = 0;

  virtual std::optional<ovra::calibration::kova::PressureCompensationReferenceInfo>
  getPressureCompensationReferenceInfos(bool negativePolarity) const = 0;

  // The frame's m/z calibration. useReferenceCalibrator asks for the
  // polarity's reference, compensated to the frame's temperatures, in place of
  // a frame calibration of a recalibration state.
  virtual std::unique_ptr<ovra::calibration::ICalibrationTransformator> getMzTrafo(
      std::int64_t frameId, bool useReferenceCalibrator) const = 0;

  // The instrument calibration, also when a recalibration state is in use.
  virtual std::unique_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentMzTrafo(
      std::int64_t frameId) const = 0;
  virtual std::shared_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentReferenceMzTrafo(
      bool negativePolarity) const = 0;

  // The key of the recalibration state in use; nothing on the instrument
  // calibration.
  virtual std::optional<std::string> getCalibrationStateUUID() const = 0;
  virtual bool hasRecalibratedState() const = 0;
};

}  // namespace ovra::io::kova
