#pragma once

#include <memory>

#include "calibration-core/constants/i_calibration_constants.h"

namespace ovra::calibration::Transformation {

// raw = (dindex + indexOffset) * step + offset, with offset and step taken from
// the physical constants.
class RILinear {
 public:
  void UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical);

  double toRaw(double dindex, double indexOffset) const { return (dindex + indexOffset) * step_ + offset_; }
  double toDIndex(double raw, double indexOffset) const { return (raw - offset_) / step_ - indexOffset; }

 private:
  double offset_ = 0.0;
  double step_ = 1.0;
};

// The index range [0, N - 1] of the FTMS grid of N points. NaN passes
// unchanged; fractional indices between N - 1 and N are kept.
class FTMSIndexChecker {
 public:
  void UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical);
  double size() const { return size_; }
  double clamp(double dindex) const {
    if (dindex >= size_) dindex = size_ - 1;
    if (0 > dindex) dindex = 0;
    return dindex;
  }

 private:
  double size_ = 0.0;
};

// Clamps every index on its way in (before the offset is added) and out
// (after it is subtracted).
template <class RI, class Checker>
class IndexCheck : public Checker, public RI {
 public:
  void UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical) {
    RI::UpdatePhysicalConstants(physical);
    Checker::UpdatePhysicalConstants(physical);
  }

  double toRaw(double dindex, double indexOffset) const { return RI::toRaw(Checker::clamp(dindex), indexOffset); }
  double toDIndex(double raw, double indexOffset) const { return Checker::clamp(RI::toDIndex(raw, indexOffset)); }
};

}  // namespace ovra::calibration::Transformation
