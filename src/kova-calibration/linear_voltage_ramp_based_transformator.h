#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "kova-calibration/linear_voltage_ramp.h"
#include "kova-calibration/transformator.h"

namespace ovra::calibration::kova {

// c0, c1, vmin and vmax.
inline constexpr std::size_t kLinearVoltageRampCoefficientCount = 4;

// The linear-voltage-ramp model: scan numbers map to voltages through a ramp
// shifted by a transit time, and a voltage v of the ramp's own polarity maps
// to 1/K0 = 1 / (c0 + c1 / |v|) inside [vmin, vmax], continued along the
// tangents at both ends outside it.
class ILinearVoltageRampBasedTransformator : public ITransformator {
 public:
  virtual LinearVoltageRamp getVoltageRamp() const = 0;
  // Stores the ramp and takes its polarity; nothing else is checked.
  virtual void setVoltageRamp(const LinearVoltageRamp& ramp) = 0;
  virtual double getTransitTime() const = 0;
  virtual void setTransitTime(double transitTime) = 0;
  // The first and last scan of the ramp, shifted by the transit time and
  // widened to whole scans. Throws std::invalid_argument when they do not
  // fit into an int.
  virtual std::pair<int, int> getScanNumRange() const = 0;
  virtual int getDegree() const = 0;
  // [c0, c1, vmin, vmax]
  virtual std::vector<double> getCoefficients() const = 0;
  // Throws std::invalid_argument, leaving the object unchanged, unless the
  // four values are finite, c1, vmin and vmax are positive, vmin < vmax and
  // 1/K0 rises over [vmin, vmax] without a pole.
  virtual void setCoefficients(const std::vector<double>& coefficients) = 0;
};

// Throws std::invalid_argument for invalid coefficients (see setCoefficients).
std::unique_ptr<ILinearVoltageRampBasedTransformator> makeLinearVoltageRampBasedTransformator(
    const LinearVoltageRamp& ramp, double transitTime, double c0, double c1, double vmin, double vmax);

// The linear-voltage-ramp view of a transformator of that strategy; throws
// std::invalid_argument when the object does not offer it.
const ILinearVoltageRampBasedTransformator& asLinearVoltageRampBased(const ITransformator& transformator);
ILinearVoltageRampBasedTransformator& asLinearVoltageRampBased(ITransformator& transformator);

}  // namespace ovra::calibration::kova
