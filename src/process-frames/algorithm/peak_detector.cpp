/*
 * Sweeps the slopes of a buffer for changes from positive to negative and reports peaks with
 * position, height and area. detectPeaks feeds one detector in ascending order; its step remembers
 * the latest slope of each sign and asks crossingPosition for the place once they form a pair.
 */
#include "process-frames/algorithm/peak_detector.h"

namespace ovra::algorithm {

PeakDetector::PeakDetector(const variableWidth& widths, std::uint64_t n, std::uint64_t pad, std::int32_t offset)
    : size_(static_cast<std::int64_t>(n)), pad_(static_cast<std::int64_t>(pad)), offset_(offset) {
  // If no entry reaches width 3, switchIndex_ stays 0 and no position counts as narrow.
  for (const WidthEntry& entry : widths.entries()) {
    if (entry.width >= 3) {
      switchIndex_ = entry.begin;
      break;
    }
  }
}

double PeakDetector::crossingPosition() const {
  // Both optionals must hold a value, which step checks before it calls.
  const std::int64_t positive = *lastPositive_;
  const std::int64_t negative = *lastNegative_;
  double u;
  // The negative index is stored one below its position, so equality means neighbouring slopes.
  // Slopes 3 and -1 at positions 10 and 11, with offset 0, give 10.5 + 3 / 4 = 11.25 before the
  // pad is taken off.
  if (positive == negative)
    u = static_cast<double>(positive) + 0.5 + posValue_ / (posValue_ - negValue_);
  else if (positive + 1 == negative)
    u = static_cast<double>(positive) + 0.5 + 2 * posValue_ / (posValue_ - negValue_);
  else
    // A flat top: the middle of its run of zero slopes, in whole indices (the
    // indices are integers, so an even run rounds down).
    u = static_cast<double>(positive + (negative - positive) / 2 + 1);  // NOLINT(bugprone-integer-division)
  return u - static_cast<double>(pad_);
}

namespace {

struct BufferValues {
  std::span<const std::int32_t> y;
  std::span<const double> windowSums;
  std::int32_t height(std::uint64_t p) const { return y[p]; }
  double area(std::uint64_t p) const { return windowSums[p]; }
};

}  // namespace

void detectPeaks(std::span<const std::int32_t> y, std::uint64_t n, std::span<const double> derivative,
                 std::span<const double> windowSums, const variableWidth& widths, std::uint64_t pad,
                 std::int32_t offset, CentroidPeakSink& sink) {
  if (y.empty() || n < 2 * pad) return;
  if (n == 2 * pad + 1) {
    sink.addPeak(offset, y[pad], y[pad]);
    return;
  }
  PeakDetector detector(widths, n, pad, offset);
  const BufferValues values{y, windowSums};
  for (std::uint64_t i = 0; i + pad < n; ++i) detector.step(i, derivative[i], values, sink);
}

}  // namespace ovra::algorithm
