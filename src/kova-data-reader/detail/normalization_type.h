#pragma once

namespace ovra::io::kova {

// How decoded intensities are scaled.
enum class NormalizationType : int {
  None = 0,
  Default = 1,  // the analysis's own choice, MoxReader::getDefaultNormalizationType
  DutyCycle = 2,
  DutyCycleRounded = 3,
  AccuTime100ms = 4,
};

}  // namespace ovra::io::kova
