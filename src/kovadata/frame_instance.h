#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "kova-calibration/transformator.h"
#include "kova-data-reader/detail/normalization_type.h"
#include "kova-data-reader/mox_reader.h"
#include "kova-data-reader/pressure_compensation_strategy.h"

namespace ovra::io::kova {

// The object behind a kova_ handle: an open analysis and the caches of the
// conversions and spectrum exports. One thread at a time.
class Instance {
 public:
  using MzArrayOperation = void (ovra::calibration::ICalibrationTransformator::*)(std::span<const double>,
                                                                                  std::span<double>) const;
  using MobilityOperation = double (ovra::calibration::kova::ITransformator::*)(double) const;

  // The reader replaces a frame's m/z calibration by a lookup table when the
  // table stays within this many m/z units of it.
  static constexpr double kLookupTableTolerance = 1e-6;

  Instance(const char* analysisDirUtf8, bool useRecalibratedState, PressureCompensationStrategy strategy);

  MoxReader& reader() { return reader_; }

  // Lays the scans [scanBegin, scanEnd) out as 32-bit words (peak counts, then
  // each scan's indices and intensities), copies them into `buffer` when
  // `length` bytes suffice, and returns the bytes needed.
  std::uint32_t readScans(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, void* buffer,
                          std::uint32_t length, NormalizationType normalization);

  void mzConversionFunc(std::int64_t frameId, const double* in, double* out, std::uint32_t count,
                        MzArrayOperation operation);
  void mobConversionFunc(std::int64_t frameId, const double* in, double* out, std::uint32_t count,
                         MobilityOperation operation);

  // The resolution of the analysis's peak-width estimate, computed once.
  double defaultPeakFinderResolution();

 private:
  MoxReader reader_;
  std::int64_t cachedMzFrameId_ = -1;
  std::shared_ptr<const ovra::calibration::ICalibrationTransformator> cachedMzTrafo_;
  std::optional<double> cachedPeakFinderResolution_;
  std::vector<std::uint32_t> scanCounts_;
  std::vector<std::uint32_t> scanPeaks_;
};

// The pressure compensation that an exported strategy value selects.
PressureCompensationStrategy pressureCompensationFromExport(std::int32_t value);

// The Instance behind a handle; a zero handle, which a failed open returns,
// is refused with a stored error instead of being dereferenced.
Instance& instanceOf(std::uint64_t handle);

}  // namespace ovra::io::kova
