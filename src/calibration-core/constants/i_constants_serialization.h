#pragma once

#include <string>

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

class ICalibrationSerializationConstants : public virtual ICloneable {
 public:
  ~ICalibrationSerializationConstants() override = default;

  // Appends the text form; nothing already in out is changed.
  virtual void Serialize(std::string& out) const = 0;
};

class ICalibrationDeserializationConstants : public virtual ICloneable {
 public:
  ~ICalibrationDeserializationConstants() override = default;

  // Reads the values from the beginning of text and returns the rest of its first line.
  virtual std::string Deserialize(std::string text) = 0;
};

}  // namespace ovra::calibration
