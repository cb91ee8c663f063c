#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "foundation/numeric/double_to_int.h"
#include "process-frames/algorithm/variable_width.h"
#include "process-frames/centroid_peak_sink.h"

namespace ovra::algorithm {

// Finds peaks as crossings of the smoothed slope from positive to negative.
// Slopes are fed position by position in ascending order; a zero slope
// changes nothing, so a caller may leave out any run of zero slopes and still
// get the very same peaks. That lets a sparse profile be swept only around its
// non-zero cells.
//
// The buffer has n positions, position 0 being TOF index `offset`, and `pad`
// zero positions at either end that are not part of the profile. `Values`
// gives the profile value (`height(p)`) and the window sum (`area(p)`) of any
// buffer position p.
class PeakDetector {
 public:
  PeakDetector(const variableWidth& widths, std::uint64_t n, std::uint64_t pad, std::int32_t offset);

  template <class Values>
  void step(std::uint64_t i, double slope, const Values& values, CentroidPeakSink& sink) {
    if (slope < 0) {
      lastNegative_ = offset_ + static_cast<std::int64_t>(i) - 1;
      negValue_ = slope;
    } else if (slope > 0) {
      lastPositive_ = offset_ + static_cast<std::int64_t>(i);
      posValue_ = slope;
    } else {
      return;
    }
    if (!lastPositive_ || !lastNegative_ || *lastPositive_ > *lastNegative_) return;
    emit(i, crossingPosition(), values, sink);
    lastPositive_.reset();
    lastNegative_.reset();
  }

 private:
  double crossingPosition() const;

  template <class Values>
  void emit(std::uint64_t i, double u, const Values& values, CentroidPeakSink& sink) {
    const auto t = numeric::truncateToInteger<std::int64_t>(u - offset_);
    const auto base = t + pad_;
    // Below the first entry of width 3 the window is a single value, so the
    // peak can only sit on either side of the crossing.
    const bool narrow = i < switchIndex_;
    const std::int64_t candidates[] = {base - 1, base, base + 1};
    bool found = false;
    std::int32_t height = 0;
    double area = 0;
    for (const std::int64_t p : candidates) {
      if (p < 0 || p >= size_) continue;
      if (p == base - 1 && (narrow || t < 1)) continue;
      if (p == base + 1 && !narrow && t + 1 >= size_) continue;
      const std::int32_t y = values.height(static_cast<std::uint64_t>(p));
      const double w = values.area(static_cast<std::uint64_t>(p));
      if (!found || y > height) height = y;
      if (!found || w > area) area = w;
      found = true;
    }
    if (!found || !(u > lastEmitted_)) return;
    sink.addPeak(u, height, area);
    lastEmitted_ = u;
  }

  std::int64_t size_;
  std::int64_t pad_;
  std::int64_t offset_;
  std::uint64_t switchIndex_ = 0;
  std::optional<std::int64_t> lastPositive_;
  std::optional<std::int64_t> lastNegative_;
  double posValue_ = 0;
  double negValue_ = 0;
  double lastEmitted_ = std::numeric_limits<double>::lowest();
};

// Runs the detector over every scanned position of a whole buffer: all but
// the trailing pad. A buffer holding a single real value is that value's peak.
void detectPeaks(std::span<const std::int32_t> y, std::uint64_t n, std::span<const double> derivative,
                 std::span<const double> windowSums, const variableWidth& widths, std::uint64_t pad,
                 std::int32_t offset, CentroidPeakSink& sink);

}  // namespace ovra::algorithm
