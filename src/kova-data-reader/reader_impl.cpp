/*
 * Builds the parts of an open analysis and sends each data request to the binary reader that fits
 * its compression type. The constructor creates one of three binary readers and leaves the other
 * two null; the null checks in the methods turn a request for the wrong layout into an exception,
 * or into no work for a mere hint. A request looks up the frame's block id in the frame cache,
 * loads through the shared binary stream and then takes the data from the binary reader's own
 * buffers.
 */
#include "kova-data-reader/reader_impl.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <utf8/checked.h>

#include "foundation/diagnostics/throw.h"
#include "kova-data-reader/calibration_provider.h"
#include "kova-data-reader/global_metadata.h"
#include "kova-data-reader/kova_compression_type.h"

namespace ovra::io::kova {

ReaderImpl::ReaderImpl(std::shared_ptr<DataHolder> holder, std::shared_ptr<const FrameInfoCache> frames,
                       std::shared_ptr<const ICalibrationProvider> provider,
                       std::unique_ptr<const CalibrationApproximator> approximator, CopyInformation copyInformation)
    : holder_(std::move(holder)),
      frames_(std::move(frames)),
      provider_(std::move(provider)),
      approximator_(std::move(approximator)),
      copyInformation_(std::move(copyInformation)) {
  // The parameters have been moved from, so the checks look at the members. They come before the
  // database is dereferenced below.
  if (!holder_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null DataHolder"));
  if (!frames_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null FrameInfoCache"));
  if (!provider_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null ICalibrationProvider"));
  if (!approximator_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null CalibrationApproximator"));

  auto& database = *holder_->database();
  const int compressionType = queryGlobalMetadatum<int>(database, "KovaCompressionType");
  switch (compressionType) {
    case PerScanLzf:
      scanCache_ = std::make_unique<MoxReaderCache>();
      break;
    case PerFrameZstd:
      frameReader_ = std::make_unique<MoxFrameReader>();
      break;
    case SpectrumOnly: {
      // The block itself does not say which parts it has or whether peaks carry widths, so these
      // flags decide how its bytes are read.
      const bool hasLineSpectra = queryGlobalMetadatum<bool>(database, "HasLineSpectra");
      const bool hasPeakWidths = queryGlobalMetadatum<bool>(database, "HasLineSpectraPeakWidth");
      const bool hasProfileSpectra = queryGlobalMetadatum<bool>(database, "HasProfileSpectra");
      spectraReader_ = std::make_unique<QelSpectraReader>(hasLineSpectra, hasPeakWidths, hasProfileSpectra);
      break;
    }
    // Refusing other types here guarantees that a constructed object has a binary reader.
    default:
      OVRA_THROW(std::runtime_error(fmt::format("KovaCompressionType {} not supported.", compressionType)));
  }
}

std::pair<const unsigned char*, std::uint32_t> ReaderImpl::getScanBlob(std::int64_t frameId, std::uint32_t scan) {
  if (!scanCache_) OVRA_THROW(std::runtime_error("Unexpected call to getScanBlob for analysis with frame compression"));
  const std::int64_t kovaId = kovaIdOf(frameId);
  // A scan that the cache already holds, for example after hintWillReadScanRange, costs no read.
  // Otherwise the half-open range [scan, scan + 1) loads just this one.
  if (!scanCache_->contains(kovaId, scan))
    scanCache_->fill(holder_->binaryStream(), frameId, kovaId, scan, scan + 1, SingleScanReadErrors{frameId, scan});
  return scanCache_->getScan(scan);
}

void ReaderImpl::hintWillReadScanRange(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd) {
  // Equal bounds pass as an empty range. The check precedes the layout test, so a reversed range
  // throws for every compression type.
  if (scanEnd < scanBegin)
    OVRA_THROW_LOCATED(
        std::invalid_argument(fmt::format("Invalid scan-number range [{}, {}) requested for frame "
                                          "{}: end must be >= begin.",
                                          scanBegin, scanEnd, frameId)));
  if (!scanCache_) return;
  scanCache_->fill(holder_->binaryStream(), frameId, kovaIdOf(frameId), scanBegin, scanEnd,
                   ScanRangeReadErrors{frameId});
}

std::span<const unsigned char> ReaderImpl::getDecompressedScanData(std::int64_t frameId, std::uint32_t scan,
                                                                   std::uint32_t& begin, std::uint32_t& end) {
  if (!frameReader_)
    OVRA_THROW(
        std::runtime_error("Unexpected call to getDecompressedScanData "
                           "for analysis with scan compression"));
  // The fill must come first: `get` is given only a scan number and therefore answers for the
  // frame loaded last.
  frameReader_->fill(holder_->binaryStream(), frameId, kovaIdOf(frameId));
  return frameReader_->get(scan, begin, end);
}

void ReaderImpl::readLineSpectrum(std::int64_t frameId, std::vector<double>* positions, std::vector<float>* intensities,
                                  std::vector<float>* widths) {
  if (!spectraReader_) OVRA_THROW(std::runtime_error("Invalid configuration, no spectra reader supported"));
  // The whole frame record is needed here, since the peak count that splits the line part into
  // arrays comes from it and not from the block.
  const auto& info = frames_->getFrameInfo(frameId);
  spectraReader_->fillLineSpectrum(holder_->binaryStream(), frameId, info.kovaId);
  spectraReader_->getLineSpectrum(info.numPeaks, positions, intensities, widths);
}

void ReaderImpl::readProfileSpectrum(std::int64_t frameId, std::vector<std::uint32_t>& intensities) {
  if (!spectraReader_) OVRA_THROW(std::runtime_error("Invalid configuration, no spectra reader supported"));
  // No count is passed on: the length of a profile follows from the size of its decompressed part.
  spectraReader_->fillProfileSpectrum(holder_->binaryStream(), frameId, kovaIdOf(frameId));
  spectraReader_->getProfileSpectrum(intensities);
}

namespace {

// The folder's bytes are UTF-8 whatever the host's locale; a conversion
// through the locale fails for any name beyond ASCII under LC_ALL=C.
std::wstring widePath(const boost::filesystem::path& folder) {
  // Binding to std::string requires a platform whose native path characters are `char`, as on
  // POSIX systems.
  const std::string& utf8 = folder.native();
  std::wstring wide;
  // Writes one wide character per code point, which needs a 32-bit wchar_t as on Linux. The
  // checked conversion throws on malformed UTF-8.
  utf8::utf8to32(utf8.begin(), utf8.end(), std::back_inserter(wide));
  return wide;
}

}  // namespace

std::unique_ptr<ReaderImpl> createReaderImpl(const boost::filesystem::path& folder,
                                             const std::optional<io::calibration::CalibrationStateSelector>& selector,
                                             std::optional<FastIndexToMzApproximation> approximation,
                                             PressureCompensationStrategy strategy, bool isMox) {
  // The order matters: the frame cache reads from the holder, the provider looks up frames in the
  // cache, and the approximator asks the provider for exact transformations.
  auto holder = std::make_shared<DataHolder>(folder, isMox);
  auto frames = std::make_shared<const FrameInfoCache>(*holder);
  // The callback captures the shared pointer by value, so the frame cache lives as long as the
  // callback and the reference it returns does not outlast its owner.
  auto provider = std::make_shared<const CalibrationProvider>(
      folder, *holder, selector, strategy,
      [frames](std::int64_t frameId) -> const detail::FrameInfo& { return frames->getFrameInfo(frameId); });
  auto approximator = std::make_unique<const CalibrationApproximator>(
      holder, frames,
      [provider](std::int64_t frameId, bool useReferenceCalibrator) {
        return provider->getMzTrafo(frameId, useReferenceCalibrator);
      },
      approximation);

  CopyInformation copy;
  copy.folder = widePath(folder);
  // Records the key of the calibration state in force instead of the caller's selector, which may
  // be absent. Without a recalibrated state the copied selector keeps its default.
  if (provider->hasRecalibratedState())
    copy.selector = io::calibration::makeCalibrationStateSelectorForKey(*provider->getCalibrationStateUUID());
  copy.approximation = approximation;
  copy.strategy = strategy;
  copy.isMox = isMox;
  // The parts are moved only here, after the last use of `provider` above.
  return std::make_unique<ReaderImpl>(std::move(holder), std::move(frames), std::move(provider),
                                      std::move(approximator), std::move(copy));
}

}  // namespace ovra::io::kova
