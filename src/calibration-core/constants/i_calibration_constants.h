#pragma once

#include <memory>
#include <string>

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

// The coefficients of the relation between mass and raw value (flight time or frequency).
class ICalibrationConstantsFunctional : public virtual ICloneable {
 public:
  ~ICalibrationConstantsFunctional() override = default;

  virtual int GetCalibMode() const = 0;
  virtual void SetCalibMode(const int& mode) = 0;
  // True only when other belongs to the same family and every compared value agrees; never throws.
  virtual bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const = 0;
  virtual int GetTransformatorStrategy() const = 0;
  // The functional half of folding a transformator's index offset into its constants.
  virtual void AssimilateIndexOffset(double indexOffset) = 0;
  virtual std::string ToString() const = 0;
};

// The relation between fractional index and raw value (the digitizer or frequency grid).
class ICalibrationConstantsPhysical : public virtual ICloneable {
 public:
  ~ICalibrationConstantsPhysical() override = default;

  virtual bool Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const = 0;
  // Moves the raw-index map onto a new raw origin.
  virtual void AdaptRawIndexTransform(double first, double second) = 0;
  // Changes the constants so that index d without offset maps to the raw value that d with the offset had.
  virtual void AssimilateIndexOffset(double indexOffset) = 0;
  virtual std::string ToString() const = 0;
};

// raw = (fractional index + index offset) * A1 + A0
class ICalibrationConstantsPhysicalLinear : public virtual ICalibrationConstantsPhysical {
 public:
  ~ICalibrationConstantsPhysicalLinear() override = default;

  virtual double GetA0() const = 0;
  virtual double GetA1() const = 0;
};

}  // namespace ovra::calibration
