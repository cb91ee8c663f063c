#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "kova-calibration/transformator.h"
#include "kova-visualization/image.h"
#include "kova-visualization/line_plot.h"
#include "kova-visualization/sum_image.h"
#include "kova-visualization/transformation.h"
#include "process-frames/data_frame.h"

namespace ovra::algorithm::kova_projections {

struct Range {
  double lo;
  double hi;
};

// The image sizes, in this order: retention-time and mobility bins of the
// rt x mobility image, retention-time and m/z bins of the rt x m/z image,
// mobility and m/z bins of the mobility x m/z image. Each lies in 1 .. 65535,
// so 0xFFFF is never a real bin.
using SideLengths = std::array<std::int32_t, 6>;

struct ChromatogramPoint {
  float time;
  float total;
};

using ProjectionFrame = DataFrame<double, float>;

// The bins of one core TOF index or core scan in the two images of its axis:
// the mobility x m/z image and the retention-time image. 0xFFFF marks no bin.
// The two sit side by side, since every peak reads both.
struct AxisBins {
  std::uint16_t mobMz;
  std::uint16_t rt;
};

// One core TOF index: the spectrum's sum there and the index's bins, side by
// side, as every peak reads and writes both and the axis is too long for the
// caches.
struct IndexCell {
  float intensity;
  AxisBins bins;
};

// Bins the MS1 frames of a retention-time range into three heat maps (rt x
// mobility, rt x m/z, mobility x m/z) and three line plots (spectrum,
// mobilogram, chromatogram).
//
// The core works on the TOF-index and scan axes of one reference frame: each
// added frame is mapped onto them first, so frames with slightly different
// calibrations line up. Core TOF indices run from firstIndex() over the
// spectrum and core scans from firstScan() over the mobilogram. Every peak is
// shared between its two neighbouring core indices and its two neighbouring
// core scans by linear weights. Which bin each core index and scan falls into
// is decided once, at construction.
//
// The core takes no locks; its owner serialises additions and reads.
class ProjectionCalcCore {
 public:
  // The largest number of core TOF indices or core scans of an axis.
  static constexpr std::int64_t kMaxAxisLength = std::int64_t{1} << 26;

  // A core without frames or calibrations, all ranges unbounded and all images
  // 0 x 0.
  ProjectionCalcCore();

  // timeBounds holds the times of the nearest frames outside rtRange (or of
  // the outermost selected frames where there is none). Throws
  // std::logic_error for a side length outside 1 .. 65535, a range that is not
  // finite, a missing calibration or an axis longer than kMaxAxisLength.
  ProjectionCalcCore(Range rtRange, Range mobilityRange, Range mzRange, Range timeBounds, const SideLengths& sides,
                     std::unique_ptr<calibration::kova::ITransformator> mobility,
                     std::shared_ptr<const calibration::ICalibrationTransformator> mz);

  // The core of a job without frames: zero images of the given sizes and empty
  // plots. Throws std::logic_error for a side length outside 1 .. 65535.
  static ProjectionCalcCore initEmpty(const SideLengths& sides);

  ProjectionCalcCore(ProjectionCalcCore&&) noexcept = default;
  ProjectionCalcCore& operator=(ProjectionCalcCore&&) noexcept = default;

  // Adds the decoded scans of one frame; scan j of `frame` is the frame's scan
  // firstScan + j. Peaks, scans and times outside the core's axes add nothing
  // to the bins they miss.
  void addFrame(const ProjectionFrame& frame, const calibration::kova::ITransformator& frameMobility,
                const calibration::ICalibrationTransformator& frameMz, std::uint32_t firstScan, double time);

  // Fits the line coreIndex - frameIndex = intercept + slope * frameIndex over
  // ten masses from mzLo up to mzLo + 0.9 (mzHi - mzLo). Returns false, with
  // both outputs 0, when the fit is undefined.
  bool fitIndexMapping(const calibration::ICalibrationTransformator& core,
                       const calibration::ICalibrationTransformator& frame, double mzLo, double mzHi, double& intercept,
                       double& slope);

  // Mean intensities per bin, empty bins filled from their neighbours. The two
  // retention-time images end before the row of the latest added frame while
  // useLatestTime() holds, and before the row of the upper time bound after.
  std::shared_ptr<Image<float>> getRtMobImage(Transformation transformation) const;
  std::shared_ptr<Image<float>> getRtMzImage(Transformation transformation) const;
  std::shared_ptr<Image<float>> getMobMzImage(Transformation transformation) const;

  // Plots `width` x `height` pixels over the m/z, mobility and retention-time
  // range.
  LinePlot getSpectrumPlot(std::int32_t width, std::int32_t height, bool fromMinimum,
                           Transformation transformation) const;
  LinePlot getMobilogramPlot(std::int32_t width, std::int32_t height, bool fromMinimum,
                             Transformation transformation) const;
  LinePlot getChromatogramPlot(std::int32_t width, std::int32_t height, bool fromMinimum,
                               Transformation transformation) const;

  // True for a core built from frames until the owner clears it, once frames
  // from the whole time range have been added.
  bool useLatestTime() const { return useLatestTime_; }
  void setUseLatestTime(bool value) { useLatestTime_ = value; }

  std::int32_t firstIndex() const { return firstIndex_; }
  std::int32_t firstScan() const { return firstScan_; }
  double latestTime() const { return latestTime_; }
  std::vector<float> spectrum() const;
  const std::vector<float>& mobilogram() const { return mobilogram_; }
  const std::vector<ChromatogramPoint>& chromatogram() const { return chromatogram_; }
  // The summed intensities, before the division by the bin counts.
  const SumImage& rtMobSums() const { return rtMobImage_; }
  const SumImage& rtMzSums() const { return rtMzImage_; }
  const SumImage& mobMzSums() const { return mobMzImage_; }

 private:
  struct Placement;

  void buildMzAxis(const SideLengths& sides);
  void buildMobilityAxis(const SideLengths& sides);
  Placement placeFrame(const calibration::ICalibrationTransformator& frameMz, double time);
  float addScan(const ProjectionFrame& frame, std::uint64_t scan, double corePosition, const Placement& placement);
  void addScanTotal(std::int64_t lowerScan, float lowerWeight, float upperWeight, const Placement& placement,
                    float total);
  std::int32_t frameRow(std::int32_t height, double time) const;
  std::int32_t imageRow(std::int32_t height, double time) const;
  std::shared_ptr<Image<float>> finalizeRtImage(const SumImage& sums, const std::vector<std::int32_t>& rowCounts,
                                                const std::vector<std::int32_t>& columnCounts,
                                                Transformation transformation) const;

  Range rtRange_;
  Range mobilityRange_;
  Range mzRange_;
  Range timeBounds_;

  // Per core index: its summed intensity and its columns in the mobility x m/z
  // and the rt x m/z image. Per core scan: its row in the mobility x m/z image
  // and its column in the rt x mobility image.
  std::vector<IndexCell> indexCells_;
  std::vector<AxisBins> scanBins_;

  std::vector<std::int32_t> mobMzRowCounts_;
  std::vector<std::int32_t> mobMzColumnCounts_;
  std::vector<std::int32_t> rtMzRowCounts_;
  std::vector<std::int32_t> rtMzColumnCounts_;
  std::vector<std::int32_t> rtMobRowCounts_;
  std::vector<std::int32_t> rtMobColumnCounts_;

  std::vector<float> mobilogram_;
  std::vector<ChromatogramPoint> chromatogram_;

  std::int32_t firstIndex_ = 0;
  std::int32_t firstScan_ = 0;
  double latestTime_;
  bool useLatestTime_;

  SumImage rtMobImage_;
  SumImage rtMzImage_;
  SumImage mobMzImage_;

  std::unique_ptr<calibration::kova::ITransformator> mobility_;
  std::shared_ptr<const calibration::ICalibrationTransformator> mz_;

  // The ten points of the index fit, kept to spare two allocations per frame.
  std::vector<double> fitFrameIndices_;
  std::vector<double> fitIndexShifts_;
};

}  // namespace ovra::algorithm::kova_projections
