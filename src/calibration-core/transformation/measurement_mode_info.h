/*
 * Declares the plain value class for the conditions of a measurement. Its four bytes are
 * independent: a setter changes one without checking it against the others or against a list of
 * known values.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calibration-core/transformation/i_measurement_mode_info.h"

namespace ovra::calibration::Transformation {

class MeasurementModeInfo : public virtual IMeasurementModeInfo {
 public:
  // Also what a constructor argument of -1 turns into, since its low byte is 255.
  static constexpr std::uint8_t kUnknown = 255;

  // Acquisition mode comes first; each field keeps the low byte of its argument.
  MeasurementModeInfo(int acquisitionMode, int polarity, int scanMode, int msmsLevel);

  // The fields are plain bytes, so the copy shares nothing with the original.
  std::unique_ptr<ICloneable> Clone() const override;

  std::uint8_t GetPolarity() const override { return polarity_; }
  void SetPolarity(const std::uint8_t& value) override { polarity_ = value; }
  std::uint8_t GetAcquisitionMode() const override { return acquisitionMode_; }
  void SetAcquisitionMode(const std::uint8_t& value) override { acquisitionMode_ = value; }
  std::uint8_t GetScanMode() const override { return scanMode_; }
  void SetScanMode(const std::uint8_t& value) override { scanMode_ = value; }
  std::uint8_t GetMSMSLevel() const override { return msmsLevel_; }
  void SetMSMSLevel(const std::uint8_t& value) override { msmsLevel_ = value; }

  // True once none of the four settings is unknown; one unknown setting is enough for false.
  bool IsValid() const override;
  bool Equals(const IMeasurementModeInfo& other) const override;
  std::string ToString() const override;

 private:
  std::uint8_t polarity_;
  std::uint8_t acquisitionMode_;
  std::uint8_t scanMode_;
  std::uint8_t msmsLevel_;
};

}  // namespace ovra::calibration::Transformation
