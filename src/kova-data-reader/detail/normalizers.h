#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/numeric/double_to_int.h"

namespace ovra::io::kova::detail {

// Lets a sink size its storage before a scan's peaks arrive; `atMost` bounds
// the number of peaks that follow. Sinks without the hook ignore it.
template <class Sink>
void expectPeaks(Sink& sink, std::size_t atMost) {
  if constexpr (requires { sink.expectAtMost(atMost); }) sink.expectAtMost(atMost);
}

// double(v) * factor + offset, truncated toward zero to 64 bits, of which the
// low 32 bits are kept.
inline std::uint32_t normalizeIntensity(std::uint32_t v, double factor, double offset) {
  return static_cast<std::uint32_t>(numeric::truncateToInteger<std::int64_t>(static_cast<double>(v) * factor + offset));
}

// Whether every 32-bit intensity scaled by `factor` and moved by `offset`
// stays well inside 64 bits; false for NaN and infinite factors. Then the
// checked truncation above is a plain cast, and the decode loop can skip it.
inline bool scalingStaysInRange(double factor, double offset) {
  constexpr double kLargestScaled = 0x1p62;
  constexpr double kLargestIntensity = 0x1p32;
  return std::abs(factor) * kLargestIntensity + std::abs(offset) < kLargestScaled;
}

inline std::uint32_t normalizeIntensity(std::uint32_t v, double factor, double offset, bool staysInRange) {
  if (staysInRange)
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(v) * factor + offset));
  return normalizeIntensity(v, factor, offset);
}

// Scales intensities to 100 ms of accumulation, rounding.
template <class Sink>
struct Normalizer_AccuTime_100ms {
  static constexpr double kOffset = 0.5;
  Sink& sink;
  double factor;
  bool staysInRange = scalingStaysInRange(factor, kOffset);

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    sink(index, normalizeIntensity(intensity, factor, kOffset, staysInRange));
  }
  void expectAtMost(std::size_t atMost) { expectPeaks(sink, atMost); }
};

// Scales intensities by the duty cycle; Rounding 1 rounds, 0 truncates.
template <class Sink, int Rounding>
struct Normalizer_DutyCycle {
  static constexpr double kOffset = Rounding ? 0.5 : 0.0;
  Sink& sink;
  double factor;
  double offset = kOffset;
  bool staysInRange = scalingStaysInRange(factor, offset);

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    sink(index, normalizeIntensity(intensity, factor, offset, staysInRange));
  }
  void expectAtMost(std::size_t atMost) { expectPeaks(sink, atMost); }
};

// Factors of a frame whose accumulation time is 0 are 1.
inline double accuTime100msFactor(double accumulationTime) {
  return accumulationTime == 0.0 ? 1.0 : 100.0 / accumulationTime;
}

inline double dutyCycleFactor(double rampTime, double accumulationTime) {
  return accumulationTime == 0.0 ? 1.0 : rampTime / accumulationTime;
}

}  // namespace ovra::io::kova::detail
