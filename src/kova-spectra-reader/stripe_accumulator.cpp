/*
 * Collects the decoded scans of a stripe and turns them into one spectrum. KovaStripeAccumlator
 * creates a builder when the first frame arrives: StripeProfileBuilder for a dense sum,
 * StripeLineBuilder for triples. Delivery sums or centroids into buffers shared by the stripes of
 * a request, converts peak positions from TOF index to m/z, and calls the callback. The dense
 * builder queues peaks and folds them into its own profile once they outnumber the cells.
 */
#include "kova-spectra-reader/stripe_accumulator.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "process-frames/centroid_peak_sink.h"

namespace ovra::io::algorithms {
namespace {

// The largest index that ends a scan; 0 when every scan is empty.
std::int64_t largestLastIndex(const DecodedScans& scans) {
  // Starts unset rather than at 0, so that a largest index below zero is reported as it is. Only
  // the last index of each scan is examined, which relies on indices ascending within a scan.
  std::optional<std::int64_t> largest;
  for (std::uint64_t scan = 0; scan < scans.getScanCount(); ++scan) {
    // An empty scan has no last element to read.
    if (scans.indicesBegin(scan) == scans.indicesEnd(scan)) continue;
    const std::int64_t last = *(scans.indicesEnd(scan) - 1);
    largest = std::max(largest.value_or(last), last);
  }
  return largest.value_or(0);
}

}  // namespace

StripeProfileBuilder::StripeProfileBuilder(const StripeCalibration& calibration, std::uint64_t minProfileLength)
    : finder_(calibration.indexOffset(), calibration.resolution), minProfileLength_(minProfileLength) {}

void StripeProfileBuilder::add(std::int64_t frameId, const DecodedScans& scans) {
  // Every index of the frame fits, and what earlier frames added stays.
  const std::int64_t reach = largestLastIndex(scans) + kIndexMargin;
  std::uint64_t length = std::max(minProfileLength_, length_);
  // A negative reach would become a huge length when cast to unsigned. With a largest index of
  // 400000 the reach is 400100, which wins over a minimum length of 300000.
  if (reach > 0) length = std::max(length, static_cast<std::uint64_t>(reach));
  // Tested before any member changes, which is what lets a rejected frame add nothing.
  if (length > kMaxCells)
    OVRA_THROW(io::kova::CorruptFrameDataError(frameId, "Profile spectrum longer than 2^26 cells."));
  length_ = length;
  for (std::uint64_t scan = 0; scan < scans.getScanCount(); ++scan) {
    // Scans are joined end to end and their numbers dropped, since the profile sums over all of
    // them.
    indices_.insert(indices_.end(), scans.indicesBegin(scan), scans.indicesEnd(scan));
    intensities_.insert(intensities_.end(), scans.intensitiesBegin(scan), scans.intensitiesEnd(scan));
  }
  // Ends are cumulative: frames with 5 and 3 peaks store ends 5 and 8, which sumFrames reads back
  // as [0, 5) and [5, 8).
  frames_.push_back({length, indices_.size()});
  if (indices_.size() > length_) fold();
}

void StripeProfileBuilder::fold() {
  if (!folded_) folded_ = std::make_unique<Profile>();
  sumFrames(*folded_);
  // The extents point into the peak arrays, so all three are emptied together. Clearing keeps
  // their capacity for the next frames.
  frames_.clear();
  indices_.clear();
  intensities_.clear();
}

void StripeProfileBuilder::sumInto(Profile& profile) const {
  // Copies the folded part and leaves it untouched, so summing does not alter the stripe. Without
  // a folded part the target is cleared, because it may still hold another stripe's profile.
  if (folded_)
    profile = *folded_;
  else
    profile.clear();
  sumFrames(profile);
}

void StripeProfileBuilder::sumFrames(Profile& profile) const {
  std::size_t begin = 0;
  for (const FrameExtent& frame : frames_) {
    // Set before the peaks are added, as this length covers the frame's largest index plus the
    // margin.
    profile.setParameters(0, frame.length);
    profile.accumulate(std::span<const std::int32_t>(indices_).subspan(begin, frame.end - begin),
                       std::span<const std::int32_t>(intensities_).subspan(begin, frame.end - begin));
    begin = frame.end;
  }
}

void StripeProfileBuilder::centroid(CentroidBuffers& out) {
  sumInto(out.profile);
  algorithm::CentroidPeakSink sink(out.positions, out.heights, out.windowSums);
  finder_.findPeaksAround(out.profile.profile(), out.profile.nonZeroCells(), sink);
}

StripeLineBuilder::StripeLineBuilder(const StripeCalibration& calibration)
    : finder_(calibration.indexOffset(), calibration.resolution) {}

void StripeLineBuilder::add(const DecodedScans& scans) {
  triples_.setNumScans(scans.getScanCount());
  triples_.push(scans);
}

void StripeLineBuilder::centroid(CentroidBuffers& out) {
  // Must run before the peaks are read, and so only after the last frame was added.
  triples_.finalize();
  // The sparse finder appends an end marker to the triples it is given.
  out.triples.assign(triples_.peaks().begin(), triples_.peaks().end());
  finder_.findPeaksSparse(out.triples, algorithm::CentroidPeakSink(out.positions, out.heights, out.windowSums));
}

KovaStripeAccumlator::KovaStripeAccumlator(std::int64_t lastFrameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                                           std::shared_ptr<const StripeCalibration> calibration)
    : lastFrameId_(lastFrameId), scanBegin_(scanBegin), scanEnd_(scanEnd), calibration_(std::move(calibration)) {}

void KovaStripeAccumlator::addToProfile(std::int64_t frameId, const DecodedScans& scans,
                                        std::uint64_t minProfileLength) {
  // The minimum length counts only on the first call; later calls use the builder already made.
  if (!profile_) profile_ = std::make_unique<StripeProfileBuilder>(*calibration_, minProfileLength);
  profile_->add(frameId, scans);
}

void KovaStripeAccumlator::addTriples(const DecodedScans& scans) {
  if (!line_) line_ = std::make_unique<StripeLineBuilder>(*calibration_);
  line_->add(scans);
}

void KovaStripeAccumlator::deliverLine(std::int64_t id, const LineSpectrumCallback& callback,
                                       CentroidBuffers& buffers) {
  // The buffers still hold the previous stripe's centroids, which a stripe without any frame would
  // otherwise deliver as its own.
  buffers.positions.clear();
  buffers.heights.clear();
  buffers.windowSums.clear();
  // With neither builder present the callback still runs, with three empty arrays.
  if (profile_)
    profile_->centroid(buffers);
  else if (line_)
    line_->centroid(buffers);
  // Converts in place, so position k still belongs to height k and window sum k.
  if (!buffers.positions.empty()) calibration_->mzTrafo->DIndexToMass(buffers.positions);
  callback(id, buffers.positions, buffers.heights, buffers.windowSums);
}

void KovaStripeAccumlator::deliverProfile(std::int64_t id, const ProfileSpectrumCallback& callback,
                                          CentroidBuffers& buffers) {
  // A stripe that received no frame for its profile still reports once, with an empty array.
  if (!profile_) return callback(id, std::span<const std::int32_t>());
  profile_->sumInto(buffers.profile);
  callback(id, buffers.profile.profile());
}

}  // namespace ovra::io::algorithms
