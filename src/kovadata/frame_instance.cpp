/*
 * Decodes scan ranges of an open analysis into 32-bit words and converts arrays of m/z and
 * mobility values for a given frame. The constructor opens the reader that all later calls draw
 * on. Between calls the object keeps the last frame's m/z transformation, the peak-width
 * resolution and the word buffers, all without a lock, so calls on one handle must not overlap.
 */
#include "kovadata/frame_instance.h"

#include <stdexcept>
#include <string>

#include "calibration-reader/calibration_state_selector.h"
#include "foundation/diagnostics/throw.h"
#include "kova-data-reader/detail/decode_scan_range.h"
#include "kova-data-reader/metadata.h"
#include "kovadata/analysis_path.h"
#include "kovadata/handle_address.h"
#include "kovadata/scan_words.h"

namespace ovra::io::kova {
namespace {

// The largest word count whose byte size fits 32 bits.
constexpr std::uint64_t kMaxScanWords = 0x3FFFFFFF;

// Peak-width estimate used when the analysis gives none.
constexpr double kDefaultPeakWidthEstimate = 40000;

std::optional<calibration::CalibrationStateSelector> selectorFor(bool useRecalibratedState) {
  if (!useRecalibratedState) return std::nullopt;
  return calibration::makeDefaultCalibrationStateSelector();
}

}  // namespace

// Values 2 and 3 select the same strategy; a value outside 0 to 3, such as 4, throws.
PressureCompensationStrategy pressureCompensationFromExport(std::int32_t value) {
  switch (value) {
    case 0:
      return PressureCompensationStrategy::None;
    case 1:
      return PressureCompensationStrategy::AnalysisGlobal;
    case 2:
    case 3:
      return PressureCompensationStrategy::PerFrameWithFallback;
    default:
      OVRA_THROW(std::runtime_error("Unsupported pressure compensation strategy: " + std::to_string(value)));
  }
}

Instance::Instance(const char* analysisDirUtf8, bool useRecalibratedState, PressureCompensationStrategy strategy)
    : reader_(utf8PathToWide(analysisDirUtf8), selectorFor(useRecalibratedState),
              FastIndexToMzApproximation{kLookupTableTolerance}, strategy) {}

Instance& instanceOf(std::uint64_t handle) { return objectOfHandle<Instance>(handle); }

std::uint32_t Instance::readScans(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, void* buffer,
                                  std::uint32_t length, NormalizationType normalization) {
  // An empty range is refused too: 5 to 5 throws.
  if (scanEnd <= scanBegin) OVRA_THROW_LOCATED(std::invalid_argument("scan_end must be > scan_begin"));
  // The scans are decoded into reused words, which grow only with the scans
  // and peaks that really are there; a range beyond the frame fails in the
  // reader before anything of its size is allocated.
  ScanWords words(scanCounts_, scanPeaks_);
  decodeScanRange(
      reader_, frameId, scanBegin, scanEnd, words, [&](std::uint32_t) { words.scanDone(); }, normalization);

  // At the limit the size is 4 * 0x3FFFFFFF = 0xFFFFFFFC bytes; one word more would wrap to 0 in
  // the 32-bit result.
  if (words.size() > kMaxScanWords) throw std::runtime_error("Maximum decompressed frame size exceeded.");
  const auto bytes = static_cast<std::uint32_t>(4 * words.size());
  // A short buffer is no error: nothing is copied and the caller learns the size to retry with.
  // Two scans with 3 and 1 peaks need 2 + 6 + 2 = 10 words, so 40 bytes.
  if (bytes <= length) {
    if (buffer == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Null buffer passed for the scans."));
    words.copyTo(static_cast<std::uint32_t*>(buffer));
  }
  return bytes;
}

void Instance::mzConversionFunc(std::int64_t frameId, const double* in, double* out, std::uint32_t count,
                                MzArrayOperation operation) {
  if (count == 0) return;
  if (in == nullptr || out == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Null array passed for conversion."));
  if (frameId != cachedMzFrameId_) {
    // The transformation is stored before its frame id, so if the reader throws, the old pair
    // still matches.
    cachedMzTrafo_ = reader_.getMzTrafo(frameId, false);
    cachedMzFrameId_ = frameId;
  }
  if (!cachedMzTrafo_) OVRA_THROW(std::runtime_error("No m/z trafo available."));
  // The conversion leaves out untouched when it fails, and out may be in.
  ((*cachedMzTrafo_).*operation)(std::span(in, count), std::span(out, count));
}

void Instance::mobConversionFunc(std::int64_t frameId, const double* in, double* out, std::uint32_t count,
                                 MobilityOperation operation) {
  if (count == 0) return;
  if (in == nullptr || out == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Null array passed for conversion."));
  const auto transformator = reader_.getMobTrafo(frameId);
  if (!transformator) OVRA_THROW(std::runtime_error("No mobility trafo available."));
  // Each input is read before its output is written, so both arrays may be the same. If a
  // conversion throws, the earlier elements are already written.
  for (std::uint32_t i = 0; i < count; ++i) out[i] = ((*transformator).*operation)(in[i]);
}

double Instance::defaultPeakFinderResolution() {
  if (!cachedPeakFinderResolution_) {
    const auto type = getGlobalMetadatum<int>(reader_, "PeakWidthEstimateType");
    const auto value = getGlobalMetadatum<double>(reader_, "PeakWidthEstimateValue");
    // Both entries must exist and the type be nonzero, otherwise the default applies. A value of
    // 0.00005 gives a resolution of 20000.
    cachedPeakFinderResolution_ = type && value && *type != 0 ? 1 / *value : kDefaultPeakWidthEstimate;
  }
  return *cachedPeakFinderResolution_;
}

}  // namespace ovra::io::kova
