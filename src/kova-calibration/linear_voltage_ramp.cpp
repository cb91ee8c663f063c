#include "kova-calibration/linear_voltage_ramp.h"

#include <limits>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration::kova {

LinearVoltageRamp::LinearVoltageRamp(int ndelay, int ncycles, double vstart, double vend)
    : ndelay_(ndelay), ncycles_(ncycles), vstart_(vstart), vend_(vend) {
  if (vend == vstart) OVRA_THROW(std::invalid_argument("Vend must be != Vstart."));
  if (ncycles <= 0) OVRA_THROW(std::invalid_argument("ncycles must be > 0."));
  if (ndelay < 0) OVRA_THROW(std::invalid_argument("ndelay must be >= 0."));
  // The scan where the ramp ends is used as a 32-bit integer throughout.
  if (ncycles > std::numeric_limits<int>::max() - ndelay)
    OVRA_THROW(std::invalid_argument("ndelay + ncycles must not exceed 2147483647."));
  if (vstart > 0) {
    if (vend > vstart) OVRA_THROW(std::invalid_argument("Ramp in positive mode must be decreasing."));
  } else if (vend < vstart) {
    OVRA_THROW(std::invalid_argument("Ramp in negative mode must be increasing."));
  }
  if (vstart * vend <= 0) OVRA_THROW(std::invalid_argument("Voltage ramp has zero crossing (not allowed)."));

  const int rampEnd = ndelay + ncycles;
  const double scanDifference = static_cast<double>(ndelay - rampEnd);
  slope_ = (vstart - vend) / scanDifference;
  intercept_ = (ndelay * vend - rampEnd * vstart) / scanDifference;
}

std::string LinearVoltageRamp::toString() const {
  auto text = ovra::text::classicOutput();
  text << "[ LinearVoltageRamp: ndelay = " << ndelay_ << ", ncycles = " << ncycles_ << ", voltage = " << vstart_
       << " ... " << vend_ << " (pol=" << (isNegativePolarity() ? "-" : "+") << ") ]";
  return text.str();
}

}  // namespace ovra::calibration::kova
