#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "calibration-reader/calibration_state_selector.h"
#include "kova-data-reader/calibration_approximator.h"
#include "kova-data-reader/copy_information.h"
#include "kova-data-reader/data_holder.h"
#include "kova-data-reader/fast_index_to_mz_approximation.h"
#include "kova-data-reader/frame_info_cache.h"
#include "kova-data-reader/i_calibration_provider.h"
#include "kova-data-reader/mox_frame_reader.h"
#include "kova-data-reader/mox_reader_cache.h"
#include "kova-data-reader/pressure_compensation_strategy.h"
#include "kova-data-reader/qel_spectra_reader.h"

namespace ovra::io::kova {

// The parts of an open analysis that both readers share, and the one binary
// reader that the analysis's compression type calls for.
class ReaderImpl {
 public:
  // Refuses empty parts, then reads "KovaCompressionType" to choose the
  // binary reader.
  ReaderImpl(std::shared_ptr<DataHolder> holder, std::shared_ptr<const FrameInfoCache> frames,
             std::shared_ptr<const ICalibrationProvider> provider,
             std::unique_ptr<const CalibrationApproximator> approximator, CopyInformation copyInformation);

  const DataHolder& dataHolder() const { return *holder_; }
  const FrameInfoCache& frameInfo() const { return *frames_; }
  const ICalibrationProvider& provider() const { return *provider_; }
  const CalibrationApproximator& approximator() const { return *approximator_; }
  const CopyInformation& copyInformation() const { return copyInformation_; }

  // Per-scan LZF only: the compressed bytes of one scan; null and 0 for an
  // empty scan. Valid until the next load.
  std::pair<const unsigned char*, std::uint32_t> getScanBlob(std::int64_t frameId, std::uint32_t scan);

  // Loads the scans [scanBegin, scanEnd) of a per-scan LZF frame with one
  // read; nothing to do for the other layouts.
  void hintWillReadScanRange(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd);

  // Per-frame zstd only: the decompressed frame and the scan's word range.
  std::span<const unsigned char> getDecompressedScanData(std::int64_t frameId, std::uint32_t scan, std::uint32_t& begin,
                                                         std::uint32_t& end);

  // Spectrum-only: the wanted (non-null) arrays of the frame's line spectrum.
  void readLineSpectrum(std::int64_t frameId, std::vector<double>* positions, std::vector<float>* intensities,
                        std::vector<float>* widths);
  void readProfileSpectrum(std::int64_t frameId, std::vector<std::uint32_t>& intensities);

 private:
  std::int64_t kovaIdOf(std::int64_t frameId) const { return frames_->getFrameInfo(frameId).kovaId; }

  std::shared_ptr<DataHolder> holder_;
  std::shared_ptr<const FrameInfoCache> frames_;
  std::shared_ptr<const ICalibrationProvider> provider_;
  std::unique_ptr<const CalibrationApproximator> approximator_;
  CopyInformation copyInformation_;
  std::unique_ptr<MoxReaderCache> scanCache_;
  std::unique_ptr<MoxFrameReader> frameReader_;
  std::unique_ptr<QelSpectraReader> spectraReader_;
};

// Opens the analysis folder and builds everything a reader stands on.
std::unique_ptr<ReaderImpl> createReaderImpl(const boost::filesystem::path& folder,
                                             const std::optional<io::calibration::CalibrationStateSelector>& selector,
                                             std::optional<FastIndexToMzApproximation> approximation,
                                             PressureCompensationStrategy strategy, bool isMox);

}  // namespace ovra::io::kova
