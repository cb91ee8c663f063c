#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <boost/filesystem/path.hpp>

#include "calibration-reader/calibration_state_selector.h"
#include "kova-calibration/transformator.h"
#include "kova-data-reader/detail/normalization_type.h"
#include "kova-data-reader/detail/scan_decoding_state.h"
#include "kova-data-reader/fast_index_to_mz_approximation.h"
#include "kova-data-reader/frame_info.h"
#include "kova-data-reader/pressure_compensation_strategy.h"
#include "kova-data-reader/reader_impl_forwarder.h"

namespace ovra::io::kova {

// The reader of the frame format: scans compressed per scan (LZF) or per
// frame (zstd). One reader serves one thread at a time.
class MoxReader : public ReaderImplForwarder {
 public:
  MoxReader(const boost::filesystem::path& folder,
            const std::optional<io::calibration::CalibrationStateSelector>& selector,
            std::optional<FastIndexToMzApproximation> approximation, PressureCompensationStrategy strategy);

  // Valid for the reader's life.
  const detail::FrameInfo& getFrameInfo(std::int64_t frameId) const { return impl().frameInfo().getFrameInfo(frameId); }

  // Schema 1 stores intensities as counted, schema 2 per duty cycle; later
  // schemas are compared at 100 ms of accumulation.
  NormalizationType getDefaultNormalizationType() const;

  // The frame's mobility calibration, pressure-compensated as the reader was
  // asked to; empty when none is stored.
  std::unique_ptr<ovra::calibration::kova::ITransformator> getMobTrafo(std::int64_t frameId) const;

  // What scan decoding reads and reuses between scans.
  ScanDecodingState& scanDecoding() { return decoding_; }
  int compressionType() const { return decoding_.compressionType; }
  std::uint32_t maxIndex() const { return decoding_.maxIndex; }

  // The pointers and spans returned stay valid until the next call that loads
  // other data.
  std::pair<const unsigned char*, std::uint32_t> getScanBlob(std::int64_t frameId, std::uint32_t scan) {
    return impl().getScanBlob(frameId, scan);
  }
  std::span<const unsigned char> getDecompressedScanData(std::int64_t frameId, std::uint32_t scan, std::uint32_t& begin,
                                                         std::uint32_t& end) {
    return impl().getDecompressedScanData(frameId, scan, begin, end);
  }
  void hintWillReadScanRange(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd) {
    impl().hintWillReadScanRange(frameId, scanBegin, scanEnd);
  }

 private:
  ScanDecodingState decoding_;
};

}  // namespace ovra::io::kova
