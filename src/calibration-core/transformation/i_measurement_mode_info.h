#pragma once

#include <cstdint>
#include <string>

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

// Polarity, acquisition mode, scan mode and MS/MS level under which a
// calibration was measured; 255 in any of them means unknown.
class IMeasurementModeInfo : public virtual ICloneable {
 public:
  virtual std::uint8_t GetPolarity() const = 0;
  virtual void SetPolarity(const std::uint8_t& value) = 0;
  virtual std::uint8_t GetAcquisitionMode() const = 0;
  virtual void SetAcquisitionMode(const std::uint8_t& value) = 0;
  virtual std::uint8_t GetScanMode() const = 0;
  virtual void SetScanMode(const std::uint8_t& value) = 0;
  virtual std::uint8_t GetMSMSLevel() const = 0;
  virtual void SetMSMSLevel(const std::uint8_t& value) = 0;
  virtual bool IsValid() const = 0;
  virtual bool Equals(const IMeasurementModeInfo& other) const = 0;
  virtual std::string ToString() const = 0;
};

}  // namespace ovra::calibration
