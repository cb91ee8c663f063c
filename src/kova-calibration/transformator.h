#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ovra::calibration::kova {

// The mobility calibration of a frame: conversions between fractional scan
// number, ramp voltage and inverse reduced mobility (1/K0). Conversions only
// read the object and never throw.
class ITransformator {
 public:
  virtual ~ITransformator() = default;

  virtual std::string toString() const = 0;

  // Fill `out` with one value for every scan number from `begin` up to but not
  // including `end`; end < begin throws std::invalid_argument.
  virtual void scanNumToOneOverK0(std::vector<double>& out, int begin, int end) const = 0;
  virtual double scanNumToOneOverK0(double scan) const = 0;
  virtual void scanNumToVoltage(std::vector<double>& out, int begin, int end) const = 0;
  virtual double scanNumToVoltage(double scan) const = 0;
  virtual double oneOverK0ToScanNum(double oneOverK0) const = 0;
  virtual double voltageToScanNum(double voltage) const = 0;
  virtual double voltageToOneOverK0(double voltage) const = 0;
  virtual double oneOverK0ToVoltage(double oneOverK0) const = 0;

  // The model behind the conversions; see the strategy constants.
  virtual int getStrategy() const = 0;
};

// The strategy of the linear-voltage-ramp model, the only model there is.
inline constexpr int kLinearVoltageRampBasedStrategy = 2;

// A new transformator that converts exactly as `transformator`. Throws
// std::runtime_error for a strategy that cannot be copied.
std::unique_ptr<ITransformator> clone(const ITransformator& transformator);

}  // namespace ovra::calibration::kova
