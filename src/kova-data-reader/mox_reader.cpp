/*
 * Opens an analysis in the frame format and sets up, once at construction, the compression type
 * and index limit that scan decoding uses. Schema version and mobility calibrations are instead
 * asked of the shared implementation on each call.
 */
#include "kova-data-reader/mox_reader.h"

#include "kova-data-reader/kova_compression_type.h"
#include "kova-data-reader/reader_settings.h"

namespace ovra::io::kova {

MoxReader::MoxReader(const boost::filesystem::path& folder,
                     const std::optional<io::calibration::CalibrationStateSelector>& selector,
                     std::optional<FastIndexToMzApproximation> approximation, PressureCompensationStrategy strategy)
    : ReaderImplForwarder(createReaderImpl(folder, selector, approximation, strategy, true)) {
  decoding_.binWarningIssued.clear();
  // Both reads go through *this, which works because the base class holding the implementation is
  // already constructed.
  decoding_.compressionType = readCompressionType(*this, {PerScanLzf, PerFrameZstd});
  decoding_.maxIndex = readMaxIndex(*this);
}

NormalizationType MoxReader::getDefaultNormalizationType() const {
  switch (impl().dataHolder().getSchemaVersionMajor()) {
    case 1:
      return NormalizationType::None;
    case 2:
      return NormalizationType::DutyCycle;
    // Takes every major other than 1 and 2 without an error.
    default:
      return NormalizationType::AccuTime100ms;
  }
}

std::unique_ptr<ovra::calibration::kova::ITransformator> MoxReader::getMobTrafo(std::int64_t frameId) const {
  return impl().provider().getMobTrafo(frameId);
}

}  // namespace ovra::io::kova
