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

// The index range of the FTMS grid; the FTMS models decide how to apply it.
class FTMSIndexChecker {
 public:
  void UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical);
  double size() const { return size_; }

 private:
  double size_ = 0.0;
};

template <class RI, class Checker>
class IndexCheck : public Checker, public RI {
 public:
  void UpdatePhysicalConstants(std::shared_ptr<ICalibrationConstantsPhysical> physical) {
    RI::UpdatePhysicalConstants(physical);
    Checker::UpdatePhysicalConstants(physical);
  }
};

}  // namespace ovra::calibration::Transformation
