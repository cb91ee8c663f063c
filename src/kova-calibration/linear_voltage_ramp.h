#pragma once

#include <string>

namespace ovra::calibration::kova {

// The voltage of the mobility separation over the scans of a frame: a straight
// line from `vstart` at scan `ndelay` to `vend` at scan `ndelay + ncycles`.
// The absolute voltage always falls along the ramp, so a positive ramp
// decreases and a negative one increases. The line continues unchanged
// outside the ramp; callers decide which scans are meaningful.
class LinearVoltageRamp {
 public:
  // Throws std::invalid_argument when the four values describe no such ramp.
  LinearVoltageRamp(int ndelay, int ncycles, double vstart, double vend);

  int ndelay() const { return ndelay_; }
  int ncycles() const { return ncycles_; }
  double vstart() const { return vstart_; }
  double vend() const { return vend_; }

  bool isNegativePolarity() const { return vstart_ < 0; }

  double voltageAt(double scan) const { return scan * slope_ + intercept_; }
  double scanNumAt(double voltage) const { return (voltage - intercept_) / slope_; }

  std::string toString() const;

 private:
  int ndelay_;
  int ncycles_;
  double vstart_;
  double vend_;
  double slope_;
  double intercept_;
};

}  // namespace ovra::calibration::kova
