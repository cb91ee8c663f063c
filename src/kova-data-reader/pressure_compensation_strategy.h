#pragma once

namespace ovra::io::kova {

// Whether, and against which pressure, the mobility calibration of a frame is
// corrected for the gas pressure at which the frame was measured.
enum class PressureCompensationStrategy : int {
  // Mobility calibrations are used as stored.
  None = 0,
  // Every frame is compensated with the pressure of frame 1.
  AnalysisGlobal = 1,
  // Every frame is compensated with its own pressure, where the calibration
  // supplies a reference.
  PerFrame = 2,
  // As PerFrame; without a reference from the calibration, frame 1's pressure
  // serves as reference.
  PerFrameWithFallback = 3,
};

}  // namespace ovra::io::kova
