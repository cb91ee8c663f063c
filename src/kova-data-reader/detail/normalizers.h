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
// checked truncation above is a plain cast.
inline bool scalingStaysInRange(double factor, double offset) {
  constexpr double kLargestScaled = 0x1p62;
  constexpr double kLargestIntensity = 0x1p32;
  return std::abs(factor) * kLargestIntensity + std::abs(offset) < kLargestScaled;
}

// InRange says that scalingStaysInRange holds for the factor and offset. It
// is a template argument, so that the decode loop carries no test for it.
template <bool InRange>
std::uint32_t normalizeIntensity(std::uint32_t v, double factor, double offset) {
  if constexpr (InRange)
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(v) * factor + offset));
  else
    return normalizeIntensity(v, factor, offset);
}

// Scales intensities to 100 ms of accumulation, rounding.
template <class Sink, bool InRange = false>
struct Normalizer_AccuTime_100ms {
  static constexpr double kOffset = 0.5;
  Sink& sink;
  double factor;

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    sink(index, normalizeIntensity<InRange>(intensity, factor, kOffset));
  }
  void expectAtMost(std::size_t atMost) { expectPeaks(sink, atMost); }
};

// Scales intensities by the duty cycle; Rounding 1 rounds, 0 truncates.
template <class Sink, int Rounding, bool InRange = false>
struct Normalizer_DutyCycle {
  static constexpr double kOffset = Rounding ? 0.5 : 0.0;
  Sink& sink;
  double factor;
  double offset = kOffset;

  void operator()(std::uint32_t index, std::uint32_t intensity) {
    sink(index, normalizeIntensity<InRange>(intensity, factor, offset));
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
