#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "kova-spectra-reader/spectrum_callbacks.h"
#include "process-frames/data_frame.h"
#include "process-frames/full_profile_projector.h"
#include "process-frames/raw_peak.h"
#include "process-frames/rowwise/triple_based_accumulator.h"
#include "process-frames/sum_peak_finder.h"

namespace ovra::io::algorithms {

using DecodedScans = algorithm::DataFrame<std::int32_t, std::int32_t>;
using Profile = algorithm::FullProfileProjector<std::int32_t>;

// How the centroids of a stripe are found and become m/z: the peak-finder
// resolution, the TOF grid of the calibration (flight time = timeDelay +
// timeBase * index) with its constant c0, and the calibration itself. Stripes
// that share a calibration share one of these.
struct StripeCalibration {
  std::shared_ptr<const ovra::calibration::ICalibrationTransformator> mzTrafo;
  double c0 = 0;
  double timeDelay = 0;
  double timeBase = 1;
  double resolution = 0;

  // The TOF index whose flight time equals c0.
  double indexOffset() const { return (c0 - timeDelay) / timeBase; }
};

// The buffers a request reuses for every spectrum it delivers, among them the
// one dense profile that each stripe is summed into when it is delivered.
struct CentroidBuffers {
  std::vector<double> positions;
  std::vector<float> heights;
  std::vector<float> windowSums;
  std::vector<algorithm::RawPeak<int, int>> triples;
  Profile profile;
};

// A stripe summed as a dense profile, never shorter than the digitizer's
// sample count and long enough for every index of its frames, up to
// kMaxCells. Until the stripe is delivered it keeps just its frames' peaks:
// a request may hold dozens of stripes waiting for their last frame, and a
// profile each, megabytes apiece, would leave the one being summed cold in
// the cache. Once it keeps more peaks than its profile has cells, they are
// summed into a profile of its own, so that a stripe over thousands of frames
// holds no more than that profile and as many peaks again.
class StripeProfileBuilder {
 public:
  // More cells than any accepted resolution can centroid: only a damaged
  // index asks for them.
  static constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 26;
  // Cells kept beyond the largest index of a frame.
  static constexpr std::int64_t kIndexMargin = 100;

  StripeProfileBuilder(const StripeCalibration& calibration, std::uint64_t minProfileLength);

  // Throws CorruptFrameDataError, adding nothing, when the frame's indices
  // would need more than kMaxCells.
  void add(std::int64_t frameId, const DecodedScans& scans);

  // Empties `profile` and sums the frames into it, frame by frame, each with
  // the length the profile had once that frame was added.
  void sumInto(Profile& profile) const;
  // The peaks kept that are not yet summed into the stripe's own profile.
  std::size_t keptPeaks() const { return indices_.size(); }
  // Sums the frames into out.profile and centroids them.
  void centroid(CentroidBuffers& out);

 private:
  // The profile's length once a frame is added, and the end of its peaks.
  struct FrameExtent {
    std::uint64_t length;
    std::size_t end;
  };

  // Sums the kept frames into `profile` on top of what it holds.
  void sumFrames(Profile& profile) const;
  // Sums the kept frames into the stripe's own profile and forgets them.
  void fold();

  algorithm::SumPeakFinder finder_;
  std::uint64_t minProfileLength_;
  std::uint64_t length_ = 0;
  std::vector<FrameExtent> frames_;
  std::vector<std::int32_t> indices_;
  std::vector<std::int32_t> intensities_;
  std::unique_ptr<Profile> folded_;
};

// A stripe kept as (index, intensity, scan) triples, centroided by clusters.
class StripeLineBuilder {
 public:
  explicit StripeLineBuilder(const StripeCalibration& calibration);

  void add(const DecodedScans& scans);
  void centroid(CentroidBuffers& out);

 private:
  algorithm::SumPeakFinder finder_;
  algorithm::TripleBasedAccumulator<algorithm::RawPeak<int, int>> triples_;
};

// One stripe: a scan range summed over one or more frames and delivered as
// one spectrum after its last frame. Until its first frame arrives a stripe
// holds only these few fields, so a request may list any number of them.
class KovaStripeAccumlator {
 public:
  KovaStripeAccumlator(std::int64_t lastFrameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                       std::shared_ptr<const StripeCalibration> calibration);

  std::int64_t lastFrameId() const { return lastFrameId_; }
  void setLastFrameId(std::int64_t frameId) { lastFrameId_ = frameId; }
  std::uint32_t scanBegin() const { return scanBegin_; }
  std::uint32_t scanEnd() const { return scanEnd_; }
  const StripeCalibration& calibration() const { return *calibration_; }

  // Adds one frame's decoded scans to the dense profile.
  void addToProfile(std::int64_t frameId, const DecodedScans& scans, std::uint64_t minProfileLength);
  // Adds one frame's decoded scans as triples.
  void addTriples(const DecodedScans& scans);

  // Calls `callback` with the stripe's centroids in m/z.
  void deliverLine(std::int64_t id, const LineSpectrumCallback& callback, CentroidBuffers& buffers);
  // Calls `callback` with the stripe's profile.
  void deliverProfile(std::int64_t id, const ProfileSpectrumCallback& callback, CentroidBuffers& buffers);

 private:
  std::int64_t lastFrameId_;
  std::uint32_t scanBegin_;
  std::uint32_t scanEnd_;
  std::shared_ptr<const StripeCalibration> calibration_;
  std::unique_ptr<StripeProfileBuilder> profile_;
  std::unique_ptr<StripeLineBuilder> line_;
};

}  // namespace ovra::io::algorithms
