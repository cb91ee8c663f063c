#include "kovadata/chromatogram_job_range.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "foundation/diagnostics/throw.h"
#include "foundation/numeric/double_to_int.h"

namespace ovra::io::kova {
namespace {

// 2^63: the magnitude beyond which an index has no int64.
constexpr double kIndexLimit = 9223372036854775808.0;

std::int64_t checkedIndex(double index) {
  if (index <= -kIndexLimit) throw boost::numeric::negative_overflow();
  if (index >= kIndexLimit) throw boost::numeric::positive_overflow();
  return numeric::truncateToInteger<std::int64_t>(index);
}

bool isWindow(double min, double max) { return min <= max; }

}  // namespace

std::optional<ChromatogramJobRange> ChromatogramFrameContext::rangeOf(const KovaChromatogramJob& job) {
  // Every job in progress needs the frame's calibrations, even one whose
  // windows turn out empty: a frame without them fails the extraction.
  const auto& mz = mzTrafo();
  const auto& mobility = mobilityTrafo();
  // Comparisons with NaN are false, so a NaN bound counts as reversed.
  if (!isWindow(job.mz_min, job.mz_max) || !isWindow(job.oneoverk0_min, job.oneoverk0_max)) return std::nullopt;
  // Scan numbers fall as 1/K0 rises: the upper bound gives the first scan.
  const double firstScan = std::floor(mobility.oneOverK0ToScanNum(job.oneoverk0_max));
  const double endScan = std::ceil(mobility.oneOverK0ToScanNum(job.oneoverk0_min));
  const double firstIndex = std::floor(mz.MassToDIndex(job.mz_min));
  const double endIndex = std::ceil(mz.MassToDIndex(job.mz_max));
  if (std::isnan(firstScan) || std::isnan(endScan) || std::isnan(firstIndex) || std::isnan(endIndex))
    return std::nullopt;

  ChromatogramJobRange range;
  range.scanBegin = numeric::truncateToInteger<std::uint64_t>(std::clamp(firstScan, 0.0, scanCount_));
  range.scanEnd = numeric::truncateToInteger<std::uint64_t>(std::clamp(endScan, 0.0, scanCount_));
  range.indexBegin = checkedIndex(firstIndex);
  range.indexEnd = checkedIndex(endIndex);
  if (range.scanBegin >= range.scanEnd || range.indexBegin >= range.indexEnd) return std::nullopt;
  return range;
}

const ovra::calibration::ICalibrationTransformator& ChromatogramFrameContext::mzTrafo() {
  if (!mz_) {
    mz_ = reader_.getMzTrafo(frameId_, false);
    if (!mz_) OVRA_THROW(std::runtime_error("No m/z trafo available."));
  }
  return *mz_;
}

const ovra::calibration::kova::ITransformator& ChromatogramFrameContext::mobilityTrafo() {
  if (!mobility_) {
    mobility_ = reader_.getMobTrafo(frameId_);
    if (!mobility_) OVRA_THROW(std::runtime_error("No mobility trafo available."));
  }
  return *mobility_;
}

}  // namespace ovra::io::kova
