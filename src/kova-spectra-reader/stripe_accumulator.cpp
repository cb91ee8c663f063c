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
  std::optional<std::int64_t> largest;
  for (std::uint64_t scan = 0; scan < scans.getScanCount(); ++scan) {
    if (scans.indicesBegin(scan) == scans.indicesEnd(scan)) continue;
    const std::int64_t last = *(scans.indicesEnd(scan) - 1);
    largest = std::max(largest.value_or(last), last);
  }
  return largest.value_or(0);
}

}  // namespace

Profile ProfilePool::take() {
  if (spare_.empty()) return Profile{};
  Profile profile = std::move(spare_.back());
  spare_.pop_back();
  return profile;
}

void ProfilePool::giveBack(Profile profile) {
  profile.clear();
  spare_.push_back(std::move(profile));
}

StripeProfileBuilder::StripeProfileBuilder(const StripeCalibration& calibration, std::uint64_t minProfileLength,
                                           Profile profile)
    : finder_(calibration.indexOffset(), calibration.resolution),
      profile_(std::move(profile)),
      minProfileLength_(minProfileLength) {}

void StripeProfileBuilder::add(std::int64_t frameId, const DecodedScans& scans) {
  // Every index of the frame fits, and what earlier frames added stays.
  const std::int64_t reach = largestLastIndex(scans) + kIndexMargin;
  std::uint64_t length = std::max(minProfileLength_, profile_.length());
  if (reach > 0) length = std::max(length, static_cast<std::uint64_t>(reach));
  if (length > kMaxCells)
    OVRA_THROW(io::kova::CorruptFrameDataError(frameId, "Profile spectrum longer than 2^26 cells."));
  profile_.setParameters(0, length);
  profile_.accumulate(scans);
}

void StripeProfileBuilder::centroid(CentroidBuffers& out) {
  algorithm::CentroidPeakSink sink(out.positions, out.heights, out.windowSums);
  finder_.findPeaksAround(profile_.profile(), profile_.nonZeroCells(), sink);
}

StripeLineBuilder::StripeLineBuilder(const StripeCalibration& calibration)
    : finder_(calibration.indexOffset(), calibration.resolution) {}

void StripeLineBuilder::add(const DecodedScans& scans) {
  triples_.setNumScans(scans.getScanCount());
  triples_.push(scans);
}

void StripeLineBuilder::centroid(CentroidBuffers& out) {
  triples_.finalize();
  // The sparse finder appends an end marker to the triples it is given.
  out.triples.assign(triples_.peaks().begin(), triples_.peaks().end());
  finder_.findPeaksSparse(out.triples, algorithm::CentroidPeakSink(out.positions, out.heights, out.windowSums));
}

KovaStripeAccumlator::KovaStripeAccumlator(std::int64_t lastFrameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                                           std::shared_ptr<const StripeCalibration> calibration)
    : lastFrameId_(lastFrameId), scanBegin_(scanBegin), scanEnd_(scanEnd), calibration_(std::move(calibration)) {}

void KovaStripeAccumlator::addToProfile(std::int64_t frameId, const DecodedScans& scans, std::uint64_t minProfileLength,
                                        ProfilePool& pool) {
  if (!profile_) profile_ = std::make_unique<StripeProfileBuilder>(*calibration_, minProfileLength, pool.take());
  profile_->add(frameId, scans);
}

void KovaStripeAccumlator::addTriples(const DecodedScans& scans) {
  if (!line_) line_ = std::make_unique<StripeLineBuilder>(*calibration_);
  line_->add(scans);
}

void KovaStripeAccumlator::deliverLine(std::int64_t id, const LineSpectrumCallback& callback,
                                       CentroidBuffers& buffers) {
  buffers.positions.clear();
  buffers.heights.clear();
  buffers.windowSums.clear();
  if (profile_)
    profile_->centroid(buffers);
  else if (line_)
    line_->centroid(buffers);
  if (!buffers.positions.empty()) calibration_->mzTrafo->DIndexToMass(buffers.positions);
  callback(id, buffers.positions, buffers.heights, buffers.windowSums);
}

void KovaStripeAccumlator::deliverProfile(std::int64_t id, const ProfileSpectrumCallback& callback) {
  callback(id, profile_ ? profile_->profile() : std::span<const std::int32_t>());
}

void KovaStripeAccumlator::release(ProfilePool& pool) {
  if (profile_) pool.giveBack(profile_->release());
  profile_.reset();
  line_.reset();
}

}  // namespace ovra::io::algorithms
